/*
 * Scales a stroke's length, time and sideways part into strength, speed and side values, which
 * LaunchFor turns into launch angles and speed by straight-line formulas.
 */
#include "game/ThrowLaunch.h"

#include <algorithm>

#include "game/Settings.h"

namespace Darts {

StrokeJudgement JudgeStroke(const glm::vec3& stroke, float seconds) {
    StrokeJudgement j;
    const float dist = glm::length(stroke);
    // 0.12 units in 1/15 s give 1.8 * 0.12 / 0.15 = 1.44; the default limits then make the speed
    // value 0.8.
    j.strength = seconds > 0 ? (dist / seconds) * std::clamp(dist, Settings::MinDist, Settings::MaxDist) / Settings::MaxDist
                             : 0.0f;
    j.speedValue = std::min(Settings::SpeedCap, std::clamp(j.strength, Settings::MinAcc, Settings::MaxAcc) / Settings::MaxAcc);
    j.sideValue = std::clamp(stroke.x, -SIDE_RANGE, SIDE_RANGE) / SIDE_RANGE;
    j.tooSlow = dist < MIN_STROKE || j.strength < MIN_STRENGTH;
    return j;
}

LaunchValues LaunchFor(float speedValue, float sideValue) {
    return {Settings::AngleBase + Settings::AngleDyn * speedValue, Settings::SideInfluence * sideValue,
            Settings::VeloBase + Settings::VeloDyn * speedValue};
}

}  // namespace Darts
