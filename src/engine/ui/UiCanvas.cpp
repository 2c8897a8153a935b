#include "engine/ui/UiCanvas.h"

#include "engine/core/Runtime.h"

namespace Engine::Ui {

void UiCanvas::LayoutForScreen() {
    const Screen& s = Runtime::Current().GetScreen();
    canvas_.Layout(s.Width(), s.Height(), s.SafeArea());
}

void UiCanvas::OnEnable() {
    listener_ = Runtime::Current().GetInput().AddFrameListener([this](Input& input) {
        // The tree is where the last frame left it; hit-test what the player saw.
        LayoutForScreen();
        events_.Process(input);
    });
}

void UiCanvas::OnDisable() {
    if (auto* rt = Runtime::TryCurrent()) rt->GetInput().RemoveFrameListener(listener_);
    listener_ = 0;
}

void UiCanvas::Update() { canvas_.Tick(Runtime::Current().GetClock().unscaledDeltaTime); }

void UiCanvas::LateUpdate() { LayoutForScreen(); }

void UiCanvas::DrawCanvas(QuadBatcher& batch, int screenWidth, int screenHeight) {
    const Screen& s = Runtime::Current().GetScreen();
    canvas_.Layout(screenWidth, screenHeight, s.SafeArea());
    canvas_.Draw(batch);
}

}  // namespace Engine::Ui
