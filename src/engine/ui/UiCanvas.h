#pragma once
// A widget tree in the scene: lays it out for the window every frame, ticks
// its animations on unscaled time (a paused match keeps its menus moving),
// routes the finger to it before any component update, and draws it with
// the other canvases in `sortingOrder`. Where canvases overlap, a touch goes
// to the one drawn on top (higher `sortingOrder`, then the later one). The
// keyboard goes to the widget focused in it, if any.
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
    bool Above(const UiCanvas& other) const;
    // Whether a canvas above this one has a widget at the screen point.
    bool CoveredAt(glm::vec2 screen) const;

    Canvas canvas_;
    EventSystem events_{canvas_};
    std::uint64_t listener_ = 0;
    std::uint64_t enabledOrder_ = 0;
    bool touchTakenAbove_ = false;
    std::uint64_t laidOutFrame_ = ~0ull;  // frame of the late-update layout
};

}  // namespace Engine::Ui
