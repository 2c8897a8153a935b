/*
 * Ties each tuning name to its ThrowTuning member and its live Settings value, so that lookup,
 * snapshot and the finiteness check all walk one table.
 */
#include "game/ThrowParameterTable.h"

#include <algorithm>
#include <cmath>

namespace Darts {

const std::array<ThrowParameter, 10>& ThrowParameterList() {
    // Each row must name the same parameter three times. A missing row would leave null pointers
    // that the loops below dereference.
    static const std::array<ThrowParameter, 10> table = {{
        {"AngleBase", &ThrowTuning::angleBase, &Settings::AngleBase},
        {"AngleDyn", &ThrowTuning::angleDyn, &Settings::AngleDyn},
        {"VeloBase", &ThrowTuning::veloBase, &Settings::VeloBase},
        {"VeloDyn", &ThrowTuning::veloDyn, &Settings::VeloDyn},
        {"MinAcc", &ThrowTuning::minAcc, &Settings::MinAcc},
        {"MaxAcc", &ThrowTuning::maxAcc, &Settings::MaxAcc},
        {"SpeedCap", &ThrowTuning::speedCap, &Settings::SpeedCap},
        {"SideInfluence", &ThrowTuning::sideInfluence, &Settings::SideInfluence},
        {"MinDist", &ThrowTuning::minDist, &Settings::MinDist},
        {"MaxDist", &ThrowTuning::maxDist, &Settings::MaxDist},
    }};
    return table;
}

// Matches the exact spelling, case included; the result points into the static table and stays
// valid.
const ThrowParameter* FindThrowParameter(std::string_view name) {
    for (const ThrowParameter& p : ThrowParameterList())
        if (name == p.name) return &p;
    return nullptr;
}

ThrowTuning CurrentThrowTuning() {
    ThrowTuning t;
    for (const ThrowParameter& p : ThrowParameterList()) t.*p.member = *p.setting;
    return t;
}

std::optional<TuningProblem> CheckThrowTuning(const ThrowTuning& t) {
    // Comes first because comparisons with NaN are false and would let it slip past the range
    // checks.
    for (const ThrowParameter& p : ThrowParameterList())
        if (!std::isfinite(t.*p.member)) return TuningProblem::NOT_FINITE;
    if (t.maxAcc <= 0 || t.maxDist <= 0) return TuningProblem::NOT_ABOVE_ZERO;
    // std::clamp is undefined when its lower bound exceeds the upper one.
    if (t.minAcc > t.maxAcc || t.minDist > t.maxDist) return TuningProblem::MIN_ABOVE_MAX;
    // The speed value runs from the weakest stroke's to the strongest's; launch speed
    // and elevation are straight lines in it, so both ends decide.
    const float weakest = std::min(t.speedCap, t.minAcc / t.maxAcc), strongest = std::min(t.speedCap, 1.0f);
    for (float s : {weakest, strongest}) {
        // With the defaults both ends are 0.8, giving speed 5 + 8 * 0.8 = 11.4 and elevation 4 + 2
        // * 0.8 = 5.6 degrees.
        const float v0 = t.veloBase + t.veloDyn * s, elevation = t.angleBase + t.angleDyn * s;
        if (!(v0 > 0) || !(std::abs(elevation) < 90)) return TuningProblem::NO_FORWARD_THROW;
    }
    // The side value reaches 1 at most, so this factor is itself the widest sideways angle.
    if (!(std::abs(t.sideInfluence) < 90)) return TuningProblem::NO_FORWARD_THROW;
    return std::nullopt;
}

}  // namespace Darts
