/*
 * Sizes a widget tree to the screen, draws it through a reusable quad list and finds the widget
 * under a point. Layout works out one scale and puts it in the root transform, so the tree below
 * works in canvas units while drawing and hit tests use screen pixels. Draw and Raycast rely on
 * the last Layout.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

namespace Engine::Ui {

Canvas::Canvas() : root_("canvas") {
    safe_ = &root_.Add<Widget>("safe");
    safe_->Stretch();
}

void Canvas::Layout(int screenW, int screenH, const Rect& safeArea) {
    // At least one pixel each way, so the logarithms and divisions below stay finite for a
    // minimised window.
    screen_ = {static_cast<float>(std::max(screenW, 1)), static_cast<float>(std::max(screenH, 1))};
    const float lw = std::log2(screen_.x / referenceResolution.x);
    const float lh = std::log2(screen_.y / referenceResolution.y);
    // For a 1080x960 screen and the default reference, lw is 1 and lh is 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    scale_ = std::exp2(lw + (lh - lw) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
    const glm::vec2 canvasSize = screen_ / scale_;
    root_.anchorMin = root_.anchorMax = root_.pivot = {0, 0};
    root_.anchoredPosition = {0, 0};
    root_.sizeDelta = canvasSize;
    safe_->anchorMin = glm::clamp(glm::vec2(safeArea.x, safeArea.y) / screen_, 0.0f, 1.0f);
    safe_->anchorMax =
        glm::clamp(glm::vec2(safeArea.x + safeArea.width, safeArea.y + safeArea.height) / screen_, 0.0f, 1.0f);
    safe_->SetOffsets({0, 0}, {0, 0});
    root_.LayoutTree(canvasSize, Affine{{scale_, 0}, {0, scale_}, {0, 0}});
}

void Canvas::Draw(QuadBatcher& batch) {
    list_.Clear();
    root_.DrawTree(list_, 1.0f);
    list_.Flush(batch);
}

namespace {
Widget* RaycastTree(const Widget& w, glm::vec2 p) {
    // A group that lets the pointer through does so for its whole subtree.
    if (!w.active || !w.EffectiveBlocksPointer()) return nullptr;
    const bool inside = w.ContainsScreenPoint(p);
    if (!w.clipChildren || inside) {
        const auto& kids = w.Children();
        // Later children are drawn over earlier ones, so the search runs backwards to find the
        // topmost first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (Widget* hit = RaycastTree(**it, p)) return hit;
    }
    // Tested after the children, so a child wins over the parent it lies on.
    if (w.raycastTarget && inside) return const_cast<Widget*>(&w);
    return nullptr;
}
}  // namespace

Widget* Canvas::Raycast(glm::vec2 screen) const { return RaycastTree(root_, screen); }

bool IsVisible(const Widget& w) { return w.ActiveInTree() && w.EffectiveAlpha() > 0.0f; }

}  // namespace Engine::Ui
