#pragma once
// The busy indicator: turns clockwise once per second while shown and fades
// in and out over 0.5 s. Its node's widget is an OpacityGroup (the graphic below it).
#include "engine/core/Component.h"
#include "engine/rx/Subscription.h"

namespace Engine::Ui {
class OpacityGroup;
}

namespace Darts {

class Spinner : public Engine::Component {
public:
    static constexpr float FADE_TIME = 0.5f;  // seconds
    void Activate(bool b);
    float Alpha() const;
    float Rotation() const;  // degrees, counter-clockwise

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Ui::OpacityGroup* Group() const;
    float turned = 0;  // seconds shown
    Engine::Rx::Subscription seqFade;
};

}  // namespace Darts
