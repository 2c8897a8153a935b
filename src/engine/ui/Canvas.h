#pragma once
// The root of a widget tree, laid out against a reference canvas (540x960 by
// default) scaled to the window: `matchWidthOrHeight` 0 scales by width, 1 by
// height, between them a blend in log space (a wide window neither shrinks
// nor blows up the UI). Screens normally live under SafeArea(), which keeps
// them clear of notches and rounded corners.
#include <string>

#include "engine/render/QuadBatcher.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Widget.h"

namespace Engine::Ui {

class Canvas {
public:
    Canvas();

    glm::vec2 referenceResolution{540, 960};  // canvas units
    float matchWidthOrHeight = 0.5f;

    Widget& Root() { return root_; }
    const Widget& Root() const { return root_; }
    // Spans the device's safe area, a child of Root().
    Widget& SafeArea() { return *safe_; }

    // Lays out the whole tree for a screen of `screenW` x `screenH` pixels whose
    // safe part is `safeArea` (pixels, bottom-left origin).
    void Layout(int screenW, int screenH, const Rect& safeArea);
    // Screen pixels per canvas unit, from the last layout.
    float ScaleFactor() const { return scale_; }
    glm::vec2 ScreenSize() const { return screen_; }

    // `dt`: unscaled seconds.
    void Tick(float dt) { root_.TickTree(dt); }
    // Draws the tree into `batch` (its own frame list, reused between frames).
    void Draw(QuadBatcher& batch);

    // Topmost widget under a screen point that takes the pointer, or null.
    Widget* Raycast(glm::vec2 screen) const;

private:
    Widget root_;
    Widget* safe_ = nullptr;
    float scale_ = 1;
    glm::vec2 screen_{540, 960};
    DrawList list_;
};

// Whether the widget would be seen: active up the tree and not faded out.
bool IsVisible(const Widget& w);

}  // namespace Engine::Ui
