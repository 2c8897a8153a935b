/*
 * Turns pointer events into a press amount, and the press amount into scale and colour. The
 * pointer handlers just flip state and note where a release starts; Tick then advances the press
 * or the spring back, and UpdateLook derives the visible values from it. Clicks run separately
 * through Clicked, which must cope with handlers that destroy the button.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

namespace {
// Overshoots a little past 1 and settles: a button that springs back.
float EaseOutBack(float t) {
    // With c3 = c1 + 1 the curve starts at exactly 0, since 1 - c3 + c1 = 0, and it ends at 1.
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}
}  // namespace

Button::Button(std::string name) : Image(std::move(name)) {
    raycastTarget = true;
    UpdateLook();
}

bool Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return false;
    pressed_ = true;
    return true;
}

void Button::OnPointerUp(const PointerEvent&) { OnPointerCancel(); }

void Button::OnPointerCancel() {
    // Without this check a stray cancel would restart the spring back on a button already at rest.
    if (!pressed_) return;
    pressed_ = false;
    // A short tap may lift halfway through the press, so the spring starts from the amount
    // actually reached.
    releaseFrom_ = press_;
    releaseT_ = 0;
}

bool Button::OnClick(const PointerEvent&) {
    if (!interactable) return false;
    Clicked();
    return true;
}

void Button::Clicked() {
    // The handler may close the window the button is in, destroying the button with it.
    const std::weak_ptr<const void> life = LifeToken();
    if (onClick) onClick();
    if (life.expired()) return;
    // A listener may add another (a window opened from a click); only those known now run.
    const auto listeners = clickListeners_;
    for (const auto& listener : listeners) listener();
}

void Button::Tick(float dt) {
    if (pressed_) {
        press_ = std::min(1.0f, press_ + dt / PRESS_TIME);
    } else if (releaseT_ < RELEASE_TIME) {
        releaseT_ = std::min(RELEASE_TIME, releaseT_ + dt);
        // The easing peaks near 1.1, so after a full press press_ dips to about -0.1 and the scale
        // briefly reaches 1.004.
        press_ = releaseFrom_ * (1.0f - EaseOutBack(releaseT_ / RELEASE_TIME));
    } else {
        press_ = 0;
    }
    UpdateLook();
}

void Button::UpdateLook() {
    animScale_ = glm::vec2(1.0f - (1.0f - PRESS_SCALE) * press_);
    if (!interactable) {
        color = normalColor * disabledTint;
        return;
    }
    const glm::vec4 pressed =
        pressedColor.a >= 0 ? pressedColor : glm::vec4(glm::vec3(normalColor) * 0.88f, normalColor.a);
    // The clamp keeps that negative dip out of the colour, which would otherwise overshoot
    // normalColor.
    color = normalColor + (pressed - normalColor) * std::clamp(press_, 0.0f, 1.0f);
}

namespace {
const PropertyTable<Button>& ButtonProps() {
    static const PropertyTable<Button> table = {
        BoolProp("interactable", &Button::interactable),
        ColorProp("normalColor", &Button::normalColor),
        ColorProp("pressedColor", &Button::pressedColor),
        ColorProp("disabledTint", &Button::disabledTint),
    };
    return table;
}
}  // namespace

bool Button::SetProperty(std::string_view name, const PropertyValue& value) {
    if (auto r = SetFromTable(ButtonProps(), *this, name, value)) {
        UpdateLook();
        return *r;
    }
    return Image::SetProperty(name, value);
}

}  // namespace Engine::Ui
