#pragma once
// The click sound of a button (every click) or a toggle (each time it turns
// on, never off, and not for its first state). Sits on the control's object.
#include <string>

#include "engine/core/Component.h"
#include "engine/rx/Subscription.h"

namespace Darts {

class ButtonClick : public Engine::Component {
public:
    // Empty: the UI controller's button click clip.
    std::string overrideClip;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Play() const;
    bool hooked = false;
    bool listening = false;  // a toggle's sound is off while the object is disabled
};

// Closes the top modal window; only works while its window is the top one.
class ButtonModalClose : public Engine::Component {
protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Rx::Subscription activeStream;
};

}  // namespace Darts
