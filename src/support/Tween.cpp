/*
 * Turns a tween request into a stream driven by the main thread's frame loop. Execute builds one
 * TweenEnumerator per run, starts it at once when there is no start delay, and otherwise lets Step
 * carry it through its phases until it completes or its sink closes. The vector and quaternion
 * forms reuse the same machine: they run a progress value from 0 to 1 and map it to their own
 * type.
 */
#include "support/Tween.h"

#include <algorithm>
#include <memory>

#include "engine/rx/Scheduler.h"

namespace TweenRx {

namespace {

// The per-frame routine behind Execute, as a small state machine: each frame
// adds the scaled frame time to whatever phase is running.
struct TweenEnumerator {
    // Hold stands in for Running when start equals end; Done is final, and Step then returns
    // false.
    enum class Phase { DelayBefore, Running, Hold, DelayAfter, Done };

    float start, end, duration, delayBefore, delayAfter;
    EaseType ease;
    std::shared_ptr<Engine::Rx::Sink<float>> sink;
    Phase phase = Phase::DelayBefore;
    float waited = 0;
    float t = 0;
    float last = 0;
    bool delivered = false;

    void Deliver(float v) {
        last = v;
        delivered = true;
        sink->Next(v);
    }
    // The phase is set before Complete, so the machine is already finished when the subscriber's
    // completion code runs.
    void EnterDelayAfter() {
        waited = 0;
        phase = delayAfter > 0 ? Phase::DelayAfter : Phase::Done;
        if (phase == Phase::Done) sink->Complete();
    }
    // Steps 2..5 of a tween, run as soon as the start delay is over.
    void Begin() {
        if (sink->IsClosed()) {
            phase = Phase::Done;
            return;
        }
        // Without a positive duration no value is delivered, only the completion after any end
        // delay. This also keeps a zero divisor out of the easing functions.
        if (duration <= 0) {
            EnterDelayAfter();
            return;
        }
        // Equal ends take up the full duration but deliver no value.
        if (start == end) {
            waited = 0;
            phase = Phase::Hold;
            return;
        }
        t = 0;
        phase = Phase::Running;
        // The first value is the curve at time 0, sent in the frame the delay ends; time left over
        // from the delay is dropped.
        Deliver(Ease::Evaluate(ease, t, start, end - start, duration));
    }
    // One frame; false once finished.
    bool Step(float dt) {
        if (sink->IsClosed()) return false;
        switch (phase) {
            case Phase::DelayBefore:
                waited += dt;
                if (waited >= delayBefore) Begin();
                break;
            case Phase::Running:
                t += dt;
                // With a duration of 1 and frames of 0.4, values come at 0, 0.4 and 0.8; the next
                // step reaches 1.2 and delivers end instead.
                if (t <= duration) {
                    Deliver(Ease::Evaluate(ease, t, start, end - start, duration));
                } else {
                    // Skips a second copy of end when a frame landed exactly on the duration and
                    // the curve already gave it. The exponential curves miss end slightly, so they
                    // still get this final value.
                    if (!delivered || last != end) Deliver(end);
                    // The subscriber may have closed the sink while handling the last value.
                    if (!sink->IsClosed()) EnterDelayAfter();
                }
                break;
            case Phase::Hold:
                waited += dt;
                if (waited >= duration) EnterDelayAfter();
                break;
            case Phase::DelayAfter:
                waited += dt;
                if (waited >= delayAfter) {
                    phase = Phase::Done;
                    sink->Complete();
                }
                break;
            case Phase::Done: break;
        }
        return phase != Phase::Done && !sink->IsClosed();
    }
};

// Progress always runs from 0 to 1, so equal start and end values still produce a value each
// frame, unlike the float form. The clamp keeps rounding in a curve from overshooting either end.
template <class T, class Lerp>
Stream<T> Mapped(T start, T end, float duration, EaseType ease, float before, float after, Lerp lerp) {
    return Tween::Execute(0.0f, 1.0f, duration, ease, before, after).Select([start, end, lerp](float p) {
        return lerp(start, end, std::clamp(p, 0.0f, 1.0f));
    });
}

}  // namespace

Stream<float> Tween::Execute(float start, float end, float duration, EaseType easeType, float delayBefore,
                             float delayAfter) {
    return Stream<float>([=](const std::shared_ptr<Engine::Rx::Sink<float>>& sink) {
        auto e = std::make_shared<TweenEnumerator>(
            TweenEnumerator{start, end, duration, delayBefore, delayAfter, easeType, sink});
        if (delayBefore > 0) {
            e->phase = TweenEnumerator::Phase::DelayBefore;
        } else {
            e->Begin();  // the first value comes at once
        }
        // A tween that finished or was closed inside Begin needs no frame routine.
        if (e->phase == TweenEnumerator::Phase::Done || sink->IsClosed()) return;
        auto routine = Engine::Rx::MainThread().RunEveryFrame([e](float dt) { return e->Step(dt); });
        // Closing the sink also disposes the frame routine, besides the check in Step.
        sink->OnClose([r = std::make_shared<Engine::Rx::Subscription>(std::move(routine))] { r->Dispose(); });
    });
}

Stream<glm::vec2> Tween::Play(glm::vec2 s, glm::vec2 e, float d, EaseType t, float db, float da) {
    return Mapped(s, e, d, t, db, da, [](glm::vec2 a, glm::vec2 b, float p) { return a + (b - a) * p; });
}
Stream<glm::vec3> Tween::Play(glm::vec3 s, glm::vec3 e, float d, EaseType t, float db, float da) {
    return Mapped(s, e, d, t, db, da, [](glm::vec3 a, glm::vec3 b, float p) { return a + (b - a) * p; });
}
Stream<glm::vec4> Tween::Play(glm::vec4 s, glm::vec4 e, float d, EaseType t, float db, float da) {
    return Mapped(s, e, d, t, db, da, [](glm::vec4 a, glm::vec4 b, float p) { return a + (b - a) * p; });
}
Stream<glm::quat> Tween::Play(glm::quat s, glm::quat e, float d, EaseType t, float db, float da) {
    // A quaternion and its negative are the same rotation, so a negative dot product flips b; the
    // final value may then be the negated end.
    return Mapped(s, e, d, t, db, da, [](glm::quat a, glm::quat b, float p) {
        // Normalised linear interpolation along the shorter way round.
        if (glm::dot(a, b) < 0) b = -b;
        // Blending the components shortens the quaternion, and normalising restores unit length.
        return glm::normalize(glm::quat(a.w + (b.w - a.w) * p, a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p,
                                        a.z + (b.z - a.z) * p));
    });
}

}  // namespace TweenRx
