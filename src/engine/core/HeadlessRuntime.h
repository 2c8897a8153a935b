#pragma once
// The frame loop without a window: the caller advances the clock and injects
// touches and keys. Tests and headless commands play whole matches this way.
#include "engine/core/Runtime.h"

namespace Engine {

class HeadlessRuntime : public Runtime {
public:
    static constexpr float DEFAULT_FRAME = 1.0f / 60.0f;

    explicit HeadlessRuntime(RuntimeOptions options = {}) : Runtime(std::move(options)) {}

    void Step(float dt = DEFAULT_FRAME) { Frame(dt); }
    // Runs whole frames of `frameTime` until `seconds` have passed; returns the frames run.
    int RunFor(float seconds, float frameTime = DEFAULT_FRAME);
    // Runs frames until `done` holds or `maxSeconds` pass; true when `done` held.
    template <class P>
    bool RunUntil(P done, float maxSeconds, float frameTime = DEFAULT_FRAME) {
        for (float t = 0; t < maxSeconds; t += frameTime) {
            if (done()) return true;
            Step(frameTime);
        }
        return done();
    }

    // Touches in screen pixels (origin bottom-left), applied at the next frame.
    void TouchDown(glm::vec2 p) { GetInput().QueueDown(p); }
    void TouchMove(glm::vec2 p) { GetInput().QueueMove(p); }
    void TouchUp(glm::vec2 p) { GetInput().QueueUp(p); }
    // A key press and typed text (UTF-8), seen in the next frame.
    void PressKey(Key key) { GetInput().QueueKey(key); }
    void TypeText(std::string text) { GetInput().QueueText(std::move(text)); }
    // Down and up within the next frame.
    void Tap(glm::vec2 p) {
        TouchDown(p);
        TouchUp(p);
        Step();
    }
};

}  // namespace Engine
