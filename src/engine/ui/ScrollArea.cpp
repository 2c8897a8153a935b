/*
 * Scrolls one child widget by writing its anchoredPosition, which is the only store of the offset.
 * During a drag OnDrag sets it from the finger's distance to the press point; otherwise Tick moves
 * it by glide or spring. Both rely on Overstretch, the signed distance outside the allowed range:
 * OnDrag shrinks it with Rubber, Tick takes it back to zero with SmoothDamp. Tick also measures
 * velocity_ during the drag, so it must keep running then for a glide to follow the lift.
 */
#include "engine/ui/ScrollArea.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"

namespace Engine::Ui {

namespace {
// A critically damped spring towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    return target + (change + temp) * e;
}

// How far an end moves when dragged `excess` past it: less and less the further it goes.
float Rubber(float excess, float viewSize) {
    if (viewSize <= 0) return 0;
    // An excess of 100 in a view of 300 gives 1 - 1 / 1.183 = 0.155, so the end moves about 46.5
    // units; the result stays below viewSize.
    return (1.0f - 1.0f / (std::abs(excess) * 0.55f / viewSize + 1.0f)) * viewSize * (excess < 0 ? -1.0f : 1.0f);
}
}  // namespace

ScrollArea::ScrollArea(std::string name) : Widget(std::move(name)) {
    raycastTarget = true;
    clipChildren = true;
    content_ = &Add<Widget>("content");
    // Puts the rest position at anchoredPosition {0, 0}, so that field can serve as the offset
    // directly.
    content_->anchorMin = content_->anchorMax = content_->pivot = {0, 1};
    content_->sizeDelta = {0, 0};
}

glm::vec2 ScrollArea::Offset() const { return content_->anchoredPosition; }

// Does not clamp: outside a drag, Tick springs an offset beyond the range back.
void ScrollArea::SetOffset(glm::vec2 offset) {
    content_->anchoredPosition = offset;
    velocity_ = springVelocity_ = {0, 0};
}

// Content 500 wide in a view of 200 can go to -300; content that fits has no range.
glm::vec2 ScrollArea::MinOffset() const { return {std::min(0.0f, Size().x - content_->Size().x), 0}; }
glm::vec2 ScrollArea::MaxOffset() const { return {0, std::max(0.0f, content_->Size().y - Size().y)}; }

glm::vec2 ScrollArea::Overstretch(glm::vec2 o) const {
    const glm::vec2 lo = MinOffset(), hi = MaxOffset();
    glm::vec2 out{0};
    for (int a = 0; a < 2; ++a) {
        if (o[a] < lo[a]) out[a] = o[a] - lo[a];
        else if (o[a] > hi[a]) out[a] = o[a] - hi[a];
    }
    return out;
}

// Not clamped: an overstretched end gives values below 0 or above 1.
glm::vec2 ScrollArea::NormalizedPosition() const {
    const glm::vec2 lo = MinOffset(), hi = MaxOffset(), o = Offset();
    return {lo.x < 0 ? o.x / lo.x : 0.0f, hi.y > 0 ? o.y / hi.y : 0.0f};
}

bool ScrollArea::OnPointerDown(const PointerEvent&) {
    // A touch stops a glide at once, as a finger on a moving list does.
    velocity_ = {0, 0};
    return false;
}

bool ScrollArea::OnBeginDrag(const PointerEvent& e) {
    if (!horizontal && !vertical) return false;
    dragging_ = true;
    dragStartOffset_ = Offset();
    // The threshold already travelled counts, so the content does not jump.
    dragDistance_ = (e.position - e.pressPosition) / e.canvasScale;
    velocity_ = springVelocity_ = {0, 0};
    previousOffset_ = Offset();
    OnDrag({e.position, e.pressPosition, {0, 0}, e.canvasScale});
    return true;
}

void ScrollArea::OnDrag(const PointerEvent& e) {
    dragDistance_ = (e.position - e.pressPosition) / e.canvasScale;
    // Counted from the drag's start, not added up step by step, so the damping below never works
    // on its own result.
    glm::vec2 o = dragStartOffset_ + dragDistance_;
    if (!horizontal) o.x = dragStartOffset_.x;
    if (!vertical) o.y = dragStartOffset_.y;
    const glm::vec2 over = Overstretch(o);
    for (int a = 0; a < 2; ++a)
        if (over[a] != 0) o[a] = o[a] - over[a] + Rubber(over[a], Size()[a]);
    content_->anchoredPosition = o;
}

void ScrollArea::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = {0, 0};
}

void ScrollArea::Tick(float dt) {
    if (dt <= 0) return;
    glm::vec2 o = Offset();
    if (dragging_) {
        // Speed of the finger, smoothed over the last frames; it carries on after the lift.
        const glm::vec2 v = (o - previousOffset_) / dt;
        // At dt = 0.02 this closes a fifth of the gap; the cap prevents overshoot in frames longer
        // than 0.1 s. A finger held still drains the speed, so no glide follows.
        velocity_ += (v - velocity_) * std::min(1.0f, dt * 10.0f);
    } else {
        const glm::vec2 over = Overstretch(o);
        for (int a = 0; a < 2; ++a) {
            if (over[a] != 0) {
                float sv = velocity_[a];
                // The target is the nearest end. With inertia the glide's speed feeds the spring,
                // so a fast glide runs past the end before turning back.
                o[a] = SmoothDamp(o[a], o[a] - over[a], sv, elasticity, dt);
                velocity_[a] = inertia ? sv : 0.0f;
                if (std::abs(Overstretch(o)[a]) < 0.01f) o[a] -= Overstretch(o)[a], velocity_[a] = 0;
            } else if (inertia) {
                // The power of dt makes slowing independent of the frame rate: at 0.135, a speed
                // of 1000 drops to about 367 in half a second.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0;
                o[a] += velocity_[a] * dt;
            }
        }
        // The spring above still corrects a disabled axis, but no speed is left to glide with.
        if (!horizontal) velocity_.x = 0;
        if (!vertical) velocity_.y = 0;
        content_->anchoredPosition = o;
    }
    previousOffset_ = content_->anchoredPosition;
}

void ScrollArea::Draw(DrawList& list, const DrawState& state) {
    if (!showScrollbar) return;
    const glm::vec2 view = Size(), content = content_->Size();
    if (!vertical || content.y <= view.y) return;
    // Drawn before the rows, at the right edge: rows reaching that edge cover it.
    const float visible = view.y / content.y;
    const float h = std::max(24.0f, view.y * visible), w = 4;
    const float t = std::clamp(NormalizedPosition().y, 0.0f, 1.0f);
    // A view of 300 over content of 900 gives a bar 100 high; at offset 150 of 600, t is 0.25 and
    // the top sits at 300 - 0.25 * 200 = 250.
    const float top = view.y - t * (view.y - h);
    glm::vec2 c[4];
    ScreenCorners(state.toScreen, {view.x - w - 2, top - h}, {view.x - 2, top}, c);
    QuadStyle s;
    s.color = s.color2 = {scrollbarColor.r, scrollbarColor.g, scrollbarColor.b, scrollbarColor.a * state.alpha};
    s.shape.x = w * 0.5f * glm::length(state.toScreen.x);
    list.Quad(c, "white", s);
}

namespace {
const PropertyTable<ScrollArea>& ScrollProps() {
    static const PropertyTable<ScrollArea> table = {
        BoolProp("horizontal", &ScrollArea::horizontal),
        BoolProp("vertical", &ScrollArea::vertical),
        BoolProp("inertia", &ScrollArea::inertia),
        FloatProp("decelerationRate", &ScrollArea::decelerationRate),
        FloatProp("elasticity", &ScrollArea::elasticity),
        BoolProp("showScrollbar", &ScrollArea::showScrollbar),
        ColorProp("scrollbarColor", &ScrollArea::scrollbarColor),
    };
    return table;
}
}  // namespace

bool ScrollArea::SetProperty(std::string_view name, const PropertyValue& value) {
    if (auto r = SetFromTable(ScrollProps(), *this, name, value)) return *r;
    return Widget::SetProperty(name, value);
}

}  // namespace Engine::Ui
