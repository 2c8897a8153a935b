#pragma once
// How a finger's forward stroke becomes a throw: its strength, the speed and
// side values, and the three launch values of Dart::Throw. The match
// controller judges the player's strokes with it and the bot plans its own.
// Reads the throw tuning of Settings; main thread.
#include <glm/glm.hpp>

namespace Darts {

struct StrokeJudgement {
    float strength = 0;    // unclamped; below MIN_STRENGTH the stroke is too slow
    float speedValue = 0;  // 0..SpeedCap
    float sideValue = 0;   // -1 (left) .. 1 (right)
    // Too short or too weak to throw: the HUD shows its too-slow hint instead.
    bool tooSlow = false;
};

struct LaunchValues {
    float angleX = 0;  // elevation, degrees (positive: upwards)
    float angleY = 0;  // sideways, degrees (positive: to the right)
    float v0 = 0;      // launch speed, world units per second
};

inline constexpr float MIN_STROKE = 0.012f;   // world units
inline constexpr float MIN_STRENGTH = 0.2f;
inline constexpr float SIDE_RANGE = 0.05f;    // world units of sideways stroke for a full side value

// A stroke that moved `stroke` (world units, x-y) in `seconds` of forward motion.
// A stroke timed at zero (the game paused) cannot be judged and counts as too slow.
StrokeJudgement JudgeStroke(const glm::vec3& stroke, float seconds);
LaunchValues LaunchFor(float speedValue, float sideValue);

}  // namespace Darts
