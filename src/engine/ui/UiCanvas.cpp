#include "engine/ui/UiCanvas.h"

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine::Ui {

namespace {
// Enabled canvases of every runtime (main thread only).
std::vector<UiCanvas*>& Live() {
    static std::vector<UiCanvas*> live;
    return live;
}
std::uint64_t nextOrder = 0;
}  // namespace

bool UiCanvas::Above(const UiCanvas& other) const {
    return sortingOrder != other.sortingOrder ? sortingOrder > other.sortingOrder : enabledOrder_ > other.enabledOrder_;
}

bool UiCanvas::CoveredAt(glm::vec2 screen) const {
    for (UiCanvas* o : Live()) {
        if (o == this || !o->Above(*this) || &o->scene() != &scene()) continue;
        o->LayoutForScreen();
        if (o->canvas_.Raycast(screen)) return true;
    }
    return false;
}

void UiCanvas::LayoutForScreen() {
    const Screen& s = Runtime::Current().GetScreen();
    canvas_.Layout(s.Width(), s.Height(), s.SafeArea());
}

void UiCanvas::OnEnable() {
    listener_ = Runtime::Current().GetInput().AddFrameListener([this](Input& input) {
        // The tree is where the last frame left it; hit-test what the player saw.
        LayoutForScreen();
        if (input.PointerDown()) {
            touchTakenAbove_ = CoveredAt(input.PointerPosition());
            // A touch on another canvas ends editing here as a touch beside the field would.
            if (touchTakenAbove_) events_.SetFocus(nullptr);
        }
        if (!touchTakenAbove_) events_.Process(input);
        events_.ProcessKeys(input);
    });
    enabledOrder_ = ++nextOrder;
    Live().push_back(this);
}

void UiCanvas::OnDisable() {
    events_.SetFocus(nullptr);
    if (auto* rt = Runtime::TryCurrent()) rt->GetInput().RemoveFrameListener(listener_);
    listener_ = 0;
    std::erase(Live(), this);
}

void UiCanvas::Update() { canvas_.Tick(Runtime::Current().GetClock().unscaledDeltaTime); }

void UiCanvas::LateUpdate() {
    LayoutForScreen();
    laidOutFrame_ = Runtime::Current().GetClock().frameCount;
}

void UiCanvas::DrawCanvas(QuadBatcher& batch, int screenWidth, int screenHeight) {
    // Laid out already this frame for this size unless drawn outside the frame loop.
    Runtime& rt = Runtime::Current();
    const bool fresh = laidOutFrame_ == rt.GetClock().frameCount &&
                       canvas_.ScreenSize() == glm::vec2(screenWidth, screenHeight);
    if (!fresh) canvas_.Layout(screenWidth, screenHeight, rt.GetScreen().SafeArea());
    canvas_.Draw(batch);
}

}  // namespace Engine::Ui
