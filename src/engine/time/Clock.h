#pragma once
// Frame time of one runtime. Game time is scaled by timeScale (0 stops it);
// unscaled time keeps running for UI that must not freeze with the game.
#include <cstdint>

namespace Engine {

class Clock {
public:
    static constexpr float FIXED_DELTA_TIME = 0.02f;  // seconds of game time per fixed step

    // Starts a new frame that lasted `realDelta` seconds.
    void Advance(float realDelta) {
        unscaledDeltaTime = realDelta < 0 ? 0 : realDelta;
        deltaTime = unscaledDeltaTime * timeScale;
        unscaledTime += unscaledDeltaTime;
        time += deltaTime;
        ++frameCount;
    }

    float deltaTime = 0;  // seconds, scaled
    float unscaledDeltaTime = 0;  // seconds
    float timeScale = 1;
    double time = 0;  // seconds of game time since the start
    double unscaledTime = 0;  // seconds of real time since the start
    std::uint64_t frameCount = 0;
};

// Read access to the current runtime's clock, the way game code asks for it.
// Times and deltas in seconds; the scale is a factor (1 = real time). Main thread only.
namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float TimeScale();
void SetTimeScale(float scale);
double GameTime();
double UnscaledTime();
std::uint64_t FrameCount();
}  // namespace Time

}  // namespace Engine
