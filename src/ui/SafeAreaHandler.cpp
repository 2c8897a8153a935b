/*
 * Places the root widget inside the safe area by turning screen pixels into canvas units. Nothing
 * happens until SetSymmetry has been called once; from then on Update watches the screen size and
 * schedules Apply after a delay.
 */
#include "ui/SafeAreaHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/rx/Scheduler.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/WidgetNode.h"

namespace Darts {

void SafeAreaHandler::SetSymmetry(bool s) {
    _horizontalSymmetry = s;
    if (!initialised) {
        initialised = true;
        const Engine::Screen& screen = Engine::Runtime::Current().GetScreen();
        lastW = screen.Width();
        lastH = screen.Height();
    }
    Apply();
}

void SafeAreaHandler::Update() {
    if (!initialised) return;
    const Engine::Screen& screen = Engine::Runtime::Current().GetScreen();
    if (screen.Width() == lastW && screen.Height() == lastH) return;
    lastW = screen.Width();
    lastH = screen.Height();
    refit = Engine::Rx::MainThread().Timer(REFIT_DELAY).Subscribe([this](const Engine::Rx::Unit&) { Apply(); });
}

// The timer's callback uses this component, so it must not fire after the component is gone.
void SafeAreaHandler::OnDestroy() { refit.Dispose(); }

void SafeAreaHandler::Apply() {
    Engine::Ui::Widget* root = Engine::Ui::WidgetNode::Of(gameObject());
    if (!root) return;
    const Engine::Screen& screen = Engine::Runtime::Current().GetScreen();
    const float W = static_cast<float>(screen.Width()), H = static_cast<float>(screen.Height());
    const Engine::Rect& safe = screen.SafeArea();
    // The root's parent spans the whole canvas: its size in canvas units for this screen.
    glm::vec2 canvasSize{W, H};
    for (Engine::Transform* t = transform().Parent(); t; t = t->Parent())
        if (auto* c = t->gameObject().GetComponent<Engine::Ui::UiCanvas>()) {
            // Laid out first, so the root size read next belongs to the present screen.
            c->GetCanvas().Layout(screen.Width(), screen.Height(), safe);
            canvasSize = c->GetCanvas().Root().sizeDelta;
            break;
        }
    const float rectWidth = canvasSize.x, rectHeight = canvasSize.y;

    float inset = safe.x * rectWidth / W;
    float width = safe.width * rectWidth / W;
    if (_horizontalSymmetry) {
        const float right = (W - safe.x - safe.width) * rectWidth / W;
        // With a 2000 pixel screen on a 1000 unit canvas, safe.x 100 and a safe width of 1840, the
        // left inset is 50 and the right 30. Both sides then take 50, leaving a width of 900
        // instead of 920.
        inset = std::max(inset, right);
        width = rectWidth - 2 * inset;
    }
    // The larger vertical inset counts at both ends: 80 pixels leaves 80 at top and bottom, while
    // 0 falls back to the two minimums.
    const float m = std::max(H - (safe.y + safe.height), safe.y);
    const float top = std::max(MIN_TOP, m), bottom = std::max(MIN_BOTTOM, m);
    topEdge = top * rectHeight / H;
    // Anchored to the parent's top left corner, so moving down needs a negative y.
    root->anchorMin = root->anchorMax = {0, 1};
    root->pivot = {0, 1};
    root->anchoredPosition = {inset, -topEdge};
    root->sizeDelta = {width, (H - top - bottom) * rectHeight / H};
}

}  // namespace Darts
