/*
 * Steps the frame loop a whole number of times, rounded to nearest: 1 second at 0.3 gives 3.
 */
#include "engine/core/HeadlessRuntime.h"

#include <cmath>

namespace Engine {

int HeadlessRuntime::RunFor(float seconds, float frameTime) {
    if (frameTime <= 0) return 0;
    const int frames = static_cast<int>(std::lround(static_cast<double>(seconds) / frameTime));
    for (int i = 0; i < frames; ++i) Step(frameTime);
    return frames;
}

}  // namespace Engine
