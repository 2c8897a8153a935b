// The static time and main-thread accessors read the current runtime.
#include "engine/core/Runtime.h"

namespace Engine {

namespace Time {
float DeltaTime() { return Runtime::Current().GetClock().deltaTime; }
float UnscaledDeltaTime() { return Runtime::Current().GetClock().unscaledDeltaTime; }
float TimeScale() { return Runtime::Current().GetClock().timeScale; }
void SetTimeScale(float scale) { Runtime::Current().GetClock().timeScale = scale < 0 ? 0 : scale; }
double GameTime() { return Runtime::Current().GetClock().time; }
double UnscaledTime() { return Runtime::Current().GetClock().unscaledTime; }
std::uint64_t FrameCount() { return Runtime::Current().GetClock().frameCount; }
}  // namespace Time

namespace Rx {
Scheduler& MainThread() { return Runtime::Current().GetScheduler(); }
}  // namespace Rx

}  // namespace Engine
