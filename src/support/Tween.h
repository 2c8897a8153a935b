/*
 * Offers one float tween and typed variants of it, all sharing the same parameter order and
 * defaults: one second, linear, no delays. Play is the overload set that does the work, while
 * TweenTo and the suffixed names only forward to it. The class holds no state, so tweens do not
 * affect each other unless their subscribers write to the same target.
 */
#pragma once
// The game's one animation primitive: a start value, an end value, a
// duration and an easing curve become a stream of one eased value per frame
// that ends on exactly `end` and then completes. Disposing the subscription
// stops the values at the next frame.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/rx/Observable.h"
#include "support/Easing.h"

namespace TweenRx {

template <class T>
using Stream = Engine::Rx::Observable<T>;

class Tween {
public:
    // Times are in seconds. The delay before, the duration and the delay after add up, and each
    // ends on a frame: 0.5, 1 and 0.25 complete at 1.75 or slightly later.
    static Stream<float> Execute(float start, float end, float duration = 1.0f, EaseType easeType = EaseType::Linear,
                                 float delayBefore = 0.0f, float delayAfter = 0.0f);

    // Equal start and end deliver no values here, only a completion after the usual time; the
    // overloads below repeat the value every frame instead.
    static Stream<float> Play(float start, float end, float duration = 1.0f, EaseType easeType = EaseType::Linear,
                              float delayBefore = 0.0f, float delayAfter = 0.0f) {
        return Execute(start, end, duration, easeType, delayBefore, delayAfter);
    }
    static Stream<glm::vec2> Play(glm::vec2 start, glm::vec2 end, float duration = 1.0f,
                                  EaseType easeType = EaseType::Linear, float delayBefore = 0.0f, float delayAfter = 0.0f);
    static Stream<glm::vec3> Play(glm::vec3 start, glm::vec3 end, float duration = 1.0f,
                                  EaseType easeType = EaseType::Linear, float delayBefore = 0.0f, float delayAfter = 0.0f);
    // Also colours (RGBA).
    static Stream<glm::vec4> Play(glm::vec4 start, glm::vec4 end, float duration = 1.0f,
                                  EaseType easeType = EaseType::Linear, float delayBefore = 0.0f, float delayAfter = 0.0f);
    // Takes the shorter way round, so it cannot express a turn of more than half a circle.
    static Stream<glm::quat> Play(glm::quat start, glm::quat end, float duration = 1.0f,
                                  EaseType easeType = EaseType::Linear, float delayBefore = 0.0f, float delayAfter = 0.0f);

    // Both ends must have the same type, since T is deduced from each, and that type selects the
    // Play overload. A braced list cannot be deduced.
    template <class T>
    static auto TweenTo(T start, T end, float duration = 1.0f, EaseType easeType = EaseType::Linear,
                        float delayBefore = 0.0f, float delayAfter = 0.0f) {
        return Play(start, end, duration, easeType, delayBefore, delayAfter);
    }
    // The fixed parameter type lets a braced start such as {0, 0} be read as a vec2 without
    // choosing among the Play overloads.
    static Stream<glm::vec2> PlayV2(glm::vec2 s, glm::vec2 e, float d = 1.0f, EaseType t = EaseType::Linear,
                                    float db = 0.0f, float da = 0.0f) { return Play(s, e, d, t, db, da); }
    static Stream<glm::vec3> PlayV3(glm::vec3 s, glm::vec3 e, float d = 1.0f, EaseType t = EaseType::Linear,
                                    float db = 0.0f, float da = 0.0f) { return Play(s, e, d, t, db, da); }
    static Stream<glm::vec4> PlayV4(glm::vec4 s, glm::vec4 e, float d = 1.0f, EaseType t = EaseType::Linear,
                                    float db = 0.0f, float da = 0.0f) { return Play(s, e, d, t, db, da); }
    static Stream<glm::vec2> TweenToV2(glm::vec2 s, glm::vec2 e, float d = 1.0f, EaseType t = EaseType::Linear,
                                       float db = 0.0f, float da = 0.0f) { return Play(s, e, d, t, db, da); }
    static Stream<glm::vec3> TweenToV3(glm::vec3 s, glm::vec3 e, float d = 1.0f, EaseType t = EaseType::Linear,
                                       float db = 0.0f, float da = 0.0f) { return Play(s, e, d, t, db, da); }
    static Stream<glm::vec4> TweenToV4(glm::vec4 s, glm::vec4 e, float d = 1.0f, EaseType t = EaseType::Linear,
                                       float db = 0.0f, float da = 0.0f) { return Play(s, e, d, t, db, da); }
};

}  // namespace TweenRx
