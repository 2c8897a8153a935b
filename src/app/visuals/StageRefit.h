#pragma once
// Fits the stage again whenever the screen changes size (a resized window,
// a rotated device), before that frame's updates place anything by it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/Stage.h"

namespace Darts::Visuals {

class StageRefit : public Engine::Component {
public:
    Engine::Ref<Stage> stage;
    int Refits() const { return refits; }

protected:
    void Start() override;
    void Update() override;

private:
    int width = 0, height = 0, refits = 0;
};

}  // namespace Darts::Visuals
