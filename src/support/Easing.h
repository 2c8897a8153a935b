#pragma once
// Robert Penner's easing equations as the game uses them: (t, b, c, d) is
// elapsed time, begin value, change and duration. The exponential curves
// have no special cases at their ends.
namespace TweenRx {

enum class EaseType : int {
    Linear = 0,
    EaseInQuad = 1,
    EaseOutQuad = 2,
    EaseInOutQuad = 3,
    EaseInCubic = 4,
    EaseOutCubic = 5,
    EaseInOutCubic = 6,
    EaseInQuart = 7,
    EaseOutQuart = 8,
    EaseInOutQuart = 9,
    EaseInQuint = 10,
    EaseOutQuint = 11,
    EaseInOutQuint = 12,
    EaseInSine = 13,
    EaseOutSine = 14,
    EaseInOutSine = 15,
    EaseInExpo = 16,
    EaseOutExpo = 17,
    EaseInOutExpo = 18,
    EaseInCirc = 19,
    EaseOutCirc = 20,
    EaseInOutCirc = 21,
};

inline constexpr int EASE_TYPE_COUNT = 22;

namespace Ease {
float Linear(float t, float b, float c, float d);
float EaseInQuad(float t, float b, float c, float d);
float EaseOutQuad(float t, float b, float c, float d);
float EaseInOutQuad(float t, float b, float c, float d);
float EaseInCubic(float t, float b, float c, float d);
float EaseOutCubic(float t, float b, float c, float d);
float EaseInOutCubic(float t, float b, float c, float d);
float EaseInQuart(float t, float b, float c, float d);
float EaseOutQuart(float t, float b, float c, float d);
float EaseInOutQuart(float t, float b, float c, float d);
float EaseInQuint(float t, float b, float c, float d);
float EaseOutQuint(float t, float b, float c, float d);
float EaseInOutQuint(float t, float b, float c, float d);
float EaseInSine(float t, float b, float c, float d);
float EaseOutSine(float t, float b, float c, float d);
float EaseInOutSine(float t, float b, float c, float d);
float EaseInExpo(float t, float b, float c, float d);
float EaseOutExpo(float t, float b, float c, float d);
float EaseInOutExpo(float t, float b, float c, float d);
float EaseInCirc(float t, float b, float c, float d);
float EaseOutCirc(float t, float b, float c, float d);
float EaseInOutCirc(float t, float b, float c, float d);

// The curve of `type`; an unknown value eases linearly.
float Evaluate(EaseType type, float t, float b, float c, float d);
}  // namespace Ease

}  // namespace TweenRx
