/*
 * Turns a pointer position along the track into a value and draws track, fill and handle from that
 * value. Presses, drags and the "value" property all go through SetValue, which keeps the limits
 * and decides whether to notify. SetFromScreen and Draw use the same inset of half a handle, so
 * the handle's centre lands under the finger.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"

namespace Engine::Ui {

Slider::Slider(std::string name) : Widget(std::move(name)) {
    raycastTarget = true;
    sizeDelta = {300, 48};
}

void Slider::SetValue(float v, bool notify) {
    // Sorting the limits lets minValue exceed maxValue for a reversed slider, as std::clamp needs
    // them in order. The limits in force now count: 50 set before maxValue goes from 1 to 100 is
    // stored as 1.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    // An unchanged value ends here, so a drag that stays on one whole number does not call back
    // repeatedly.
    if (v == value_) return;
    value_ = v;
    if (notify && onValueChanged) onValueChanged(value_);
}

void Slider::SetFromScreen(glm::vec2 screen) {
    const float inset = handleSize * 0.5f;
    // A width of 300 and a handle of 28 leave 272, so local x = 150 gives (150 - 14) / 272 = 0.5.
    // The minimum of 1 keeps the division valid on a very narrow slider.
    const float span = std::max(1.0f, Size().x - 2 * inset);
    const float t = std::clamp((ScreenToLocal(screen).x - inset) / span, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

bool Slider::OnPointerDown(const PointerEvent& e) {
    if (!interactable) return false;
    SetFromScreen(e.position);
    return true;
}

bool Slider::OnBeginDrag(const PointerEvent& e) {
    if (!interactable) return false;
    SetFromScreen(e.position);
    return true;
}

void Slider::OnDrag(const PointerEvent& e) { SetFromScreen(e.position); }

void Slider::Draw(DrawList& list, const DrawState& state) {
    const glm::vec2 size = Size();
    const float px = glm::length(state.toScreen.x);
    const float inset = handleSize * 0.5f;
    // An empty range would divide by zero, so the handle rests at the left end.
    const float t = maxValue != minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
    const float cy = size.y * 0.5f, hx = inset + t * std::max(0.0f, size.x - 2 * inset);
    auto box = [&](glm::vec2 lo, glm::vec2 hi, glm::vec4 c, float radius) {
        glm::vec2 corners[4];
        ScreenCorners(state.toScreen, lo, hi, corners);
        QuadStyle s;
        c.a *= state.alpha * (interactable ? 1.0f : 0.5f);
        s.color = s.color2 = c;
        s.shape.x = radius * px;
        list.Quad(corners, "white", s);
    };
    box({inset, cy - trackHeight * 0.5f}, {size.x - inset, cy + trackHeight * 0.5f}, trackColor, trackHeight * 0.5f);
    box({inset, cy - trackHeight * 0.5f}, {hx, cy + trackHeight * 0.5f}, fillColor, trackHeight * 0.5f);
    box({hx - inset, cy - inset}, {hx + inset, cy + inset}, handleColor, inset);
}

namespace {
const PropertyTable<Slider>& SliderProps() {
    static const PropertyTable<Slider> table = {
        FloatProp("minValue", &Slider::minValue),
        FloatProp("maxValue", &Slider::maxValue),
        BoolProp("wholeNumbers", &Slider::wholeNumbers),
        BoolProp("interactable", &Slider::interactable),
        {"value", [](Slider& w, const PropertyValue& v) {
             auto f = AsFloat(v);
             // Sets the value without calling onValueChanged; input that gives no float leaves it
             // as it was and reports false.
             if (f) w.SetValue(*f, false);
             return f.has_value();
         }},
        ColorProp("trackColor", &Slider::trackColor),
        ColorProp("fillColor", &Slider::fillColor),
        ColorProp("handleColor", &Slider::handleColor),
        FloatProp("trackHeight", &Slider::trackHeight),
        FloatProp("handleSize", &Slider::handleSize),
    };
    return table;
}
}  // namespace

bool Slider::SetProperty(std::string_view name, const PropertyValue& value) {
    if (auto r = SetFromTable(SliderProps(), *this, name, value)) return *r;
    return Widget::SetProperty(name, value);
}

}  // namespace Engine::Ui
