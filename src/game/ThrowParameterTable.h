#pragma once
// The ten throw parameters of Settings by name, and whether a set of them
// still throws: the launch formulas divide by MaxAcc and MaxDist, clamp
// between the minimum and maximum of each pair, and only a dart launched
// forwards (positive speed, less than 90 degrees up or sideways) ever
// reaches the board. Main thread (the values are Settings' statics).
#include <array>
#include <optional>
#include <string_view>

#include "game/Settings.h"

namespace Darts {

struct ThrowParameter {
    const char* name;             // "AngleBase", ...
    float ThrowTuning::*member;   // the same value in a ThrowTuning
    float* setting;               // Settings' static value
};

// In the tuning panel's order: AngleBase, AngleDyn, VeloBase, VeloDyn, MinAcc,
// MaxAcc, SpeedCap, SideInfluence, MinDist, MaxDist.
const std::array<ThrowParameter, 10>& ThrowParameterList();
const ThrowParameter* FindThrowParameter(std::string_view name);

ThrowTuning CurrentThrowTuning();

enum class TuningProblem {
    NOT_FINITE,         // NaN or infinite
    NOT_ABOVE_ZERO,     // MaxAcc or MaxDist at or below 0
    MIN_ABOVE_MAX,      // MinAcc above MaxAcc, MinDist above MaxDist
    NO_FORWARD_THROW,   // some stroke would launch the dart backwards, straight up or sideways
};

// What keeps `t` from throwing, or nothing when every stroke launches towards the board.
std::optional<TuningProblem> CheckThrowTuning(const ThrowTuning& t);

}  // namespace Darts
