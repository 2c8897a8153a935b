#pragma once
// A clipped viewport over a larger child "content" that the finger drags,
// vertically and/or horizontally. Let go, the content glides on and slows
// down (inertia); dragged past an end it stretches with growing resistance
// and springs back when let go (elastic ends). An optional thin scrollbar
// shows where the view is. The content is anchored at the top-left corner;
// give it a layout group and a fitter to size it by its rows.
#include "engine/ui/Widget.h"

namespace Engine::Ui {

class ScrollArea : public Widget {
public:
    explicit ScrollArea(std::string name = {});
    std::string_view TypeName() const override { return "ScrollArea"; }

    Widget& Content() { return *content_; }

    bool horizontal = false, vertical = true;
    bool inertia = true;
    // Part of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Seconds the spring takes to bring an overstretched end back.
    float elasticity = 0.1f;
    bool showScrollbar = false;
    glm::vec4 scrollbarColor{1, 1, 1, 0.35f};

    // How far the content is moved from its rest (canvas units): x <= 0 left, y >= 0 up.
    glm::vec2 Offset() const;
    void SetOffset(glm::vec2 offset);
    // 0 at the top / left, 1 at the bottom / right end.
    glm::vec2 NormalizedPosition() const;
    glm::vec2 Velocity() const { return velocity_; }
    bool IsDragging() const { return dragging_; }

    void Tick(float dt) override;
    void Draw(DrawList& list, const DrawState& state) override;
    bool IsInteractive() const override { return true; }
    bool OnPointerDown(const PointerEvent&) override;
    bool OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

private:
    // Range of the offset on each axis: min..max.
    glm::vec2 MinOffset() const;
    glm::vec2 MaxOffset() const;
    glm::vec2 Overstretch(glm::vec2 offset) const;

    Widget* content_ = nullptr;
    bool dragging_ = false;
    glm::vec2 dragStartOffset_{0}, dragDistance_{0};
    glm::vec2 velocity_{0}, springVelocity_{0};
    glm::vec2 previousOffset_{0};
};

}  // namespace Engine::Ui
