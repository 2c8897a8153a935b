#pragma once
// A widget tree in the scene: lays it out for the window every frame, ticks
// its animations on unscaled time (a paused match keeps its menus moving),
// routes the finger to it before any component update, and draws it with
// the other canvases in `sortingOrder`.
#include <cstdint>

#include "engine/render/CanvasRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace Engine::Ui {

class UiCanvas : public CanvasRenderer {
public:
    Canvas& GetCanvas() { return canvas_; }
    EventSystem& Events() { return events_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void DrawCanvas(QuadBatcher& batch, int screenWidth, int screenHeight) override;

private:
    void LayoutForScreen();
    Canvas canvas_;
    EventSystem events_{canvas_};
    std::uint64_t listener_ = 0;
};

}  // namespace Engine::Ui
