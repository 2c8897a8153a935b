/*
 * Computes eased values from plain arithmetic, with no state between calls. Each curve first turns
 * the elapsed time into a fraction of the duration, shapes that fraction, then scales it by the
 * change c and adds the start b. Evaluate picks a curve by its enum value and passes the arguments
 * through unchanged. Nothing here clamps the time or guards against a zero duration, so callers
 * keep t within 0 to d and d above zero.
 */
#include "support/Easing.h"

#include <cmath>

namespace TweenRx::Ease {

namespace {
constexpr float HALF_PI = 1.5707964f;
constexpr float PI = 3.1415927f;
}  // namespace

float Linear(float t, float b, float c, float d) { return c * t / d + b; }

float EaseInQuad(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}
float EaseOutQuad(float t, float b, float c, float d) {
    t /= d;
    return -c * t * (t - 2) + b;
}
// Dividing by half the duration makes t run from 0 to 2, with the two halves meeting at 1. With b
// = 0, c = 1 and d = 2, t = 1.5 leaves 0.5 after the subtraction and gives 0.875.
float EaseInOutQuad(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}

float EaseInCubic(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}
// Shifting the fraction to -1..0 makes the cube climb to 0 at the end; halfway, -0.125 + 1 gives
// 0.875 of the change.
float EaseOutCubic(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
float EaseInOutCubic(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}

float EaseInQuart(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}
// An even power loses the sign of the shifted fraction, hence the negated c: halfway, -(0.0625 -
// 1) gives 0.9375.
float EaseOutQuart(float t, float b, float c, float d) {
    t = t / d - 1;
    return -c * (t * t * t * t - 1) + b;
}
float EaseInOutQuart(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}

float EaseInQuint(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
float EaseOutQuint(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
float EaseInOutQuint(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}

float EaseInSine(float t, float b, float c, float d) { return -c * std::cos(t / d * HALF_PI) + c + b; }
float EaseOutSine(float t, float b, float c, float d) { return c * std::sin(t / d * HALF_PI) + b; }
float EaseInOutSine(float t, float b, float c, float d) { return -c / 2 * (std::cos(PI * t / d) - 1) + b; }

// At t = 0 this is already 2^-10 of the change above b, about 0.001, not b itself.
float EaseInExpo(float t, float b, float c, float d) { return c * std::pow(2.0f, 10 * (t / d - 1)) + b; }
// At t = d it stops about 0.001 of the change short of b + c, so a caller that needs the exact end
// must set it.
float EaseOutExpo(float t, float b, float c, float d) { return c * (-std::pow(2.0f, -10 * t / d) + 1) + b; }
float EaseInOutExpo(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * std::pow(2.0f, 10 * (t - 1)) + b;
    t -= 1;
    return c / 2 * (-std::pow(2.0f, -10 * t) + 2) + b;
}

// Past t = d the root's argument turns negative and the result is NaN.
float EaseInCirc(float t, float b, float c, float d) {
    t /= d;
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
float EaseOutCirc(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
float EaseInOutCirc(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}

float Evaluate(EaseType type, float t, float b, float c, float d) {
    using F = float (*)(float, float, float, float);
    // Indexed by the enum's number, so the order here must match EaseType exactly.
    static constexpr F curves[EASE_TYPE_COUNT] = {
        Linear,        EaseInQuad,  EaseOutQuad,  EaseInOutQuad,  EaseInCubic, EaseOutCubic, EaseInOutCubic, EaseInQuart,
        EaseOutQuart,  EaseInOutQuart, EaseInQuint, EaseOutQuint, EaseInOutQuint, EaseInSine, EaseOutSine,
        EaseInOutSine, EaseInExpo,  EaseOutExpo,  EaseInOutExpo,  EaseInCirc,  EaseOutCirc, EaseInOutCirc};
    const int i = static_cast<int>(type);
    return (i >= 0 && i < EASE_TYPE_COUNT ? curves[i] : Linear)(t, b, c, d);
}

}  // namespace TweenRx::Ease
