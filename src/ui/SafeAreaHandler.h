#pragma once
// Fits the UI root (this node's widget, a child of the canvas root) into the
// device's safe area. With horizontal symmetry both sides get the larger of
// the two side insets (the start screen stays centred); without it the root
// spans exactly the safe width. The top keeps at least 60 and the bottom at
// least 50 screen pixels free. A change of the screen's shape (rotation, a
// resized window) re-fits it 0.1 s later.
#include "engine/core/Component.h"
#include "engine/rx/Subscription.h"

namespace Darts {

class SafeAreaHandler : public Engine::Component {
public:
    static constexpr float MIN_TOP = 60, MIN_BOTTOM = 50;  // screen pixels
    static constexpr float REFIT_DELAY = 0.1f;            // seconds

    bool HorizontalSymmetry() const { return _horizontalSymmetry; }
    void SetHorizontalSymmetry(bool s) { SetSymmetry(s); }
    // The top inset last applied, in canvas units.
    float TopEdge() const { return topEdge; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void SetSymmetry(bool s);
    void Apply();

    bool _horizontalSymmetry = false;
    bool initialised = false;
    float topEdge = 0;
    int lastW = 0, lastH = 0;
    Engine::Rx::Subscription refit;
};

}  // namespace Darts
