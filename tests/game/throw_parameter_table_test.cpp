// Whether a throw tuning still throws at the board: only the strokes it allows
// count, so a slow base speed is fine while every stroke has the same speed
// value and refused once a weak stroke may launch with it.
#include <gtest/gtest.h>

#include <limits>

#include "game/ThrowParameterTable.h"

using Darts::CheckThrowTuning;
using Darts::ThrowTuning;
using Darts::TuningProblem;

TEST(ThrowParameterTable, ATuningThrowsWhenEveryStrokeItAllowsFliesForwards) {
    struct Case {
        const char* what;
        void (*change)(ThrowTuning&);
        std::optional<TuningProblem> problem;
    };
    const Case cases[] = {
        {"the defaults", [](ThrowTuning&) {}, std::nullopt},
        {"a slow base while every stroke has speed value 0.8 (-5 + 8 x 0.8 > 0)",
         [](ThrowTuning& t) { t.veloBase = -5; }, std::nullopt},
        {"the same base once a weak stroke has speed value 0", [](ThrowTuning& t) {
             t.veloBase = -5;
             t.minAcc = 0;
         }, TuningProblem::NO_FORWARD_THROW},
        {"a cap of 0 leaves only the base", [](ThrowTuning& t) {
             t.veloBase = 0;
             t.speedCap = 0;
         }, TuningProblem::NO_FORWARD_THROW},
        {"a strong stroke steeper than 90 degrees", [](ThrowTuning& t) { t.angleDyn = 110; }, TuningProblem::NO_FORWARD_THROW},
        {"straight down is as far from the board", [](ThrowTuning& t) { t.angleBase = -100; }, TuningProblem::NO_FORWARD_THROW},
        {"side at 90 degrees", [](ThrowTuning& t) { t.sideInfluence = -90; }, TuningProblem::NO_FORWARD_THROW},
        {"MaxAcc is a divisor", [](ThrowTuning& t) { t.maxAcc = 0; }, TuningProblem::NOT_ABOVE_ZERO},
        {"MaxDist is a divisor", [](ThrowTuning& t) { t.maxDist = -0.1f; }, TuningProblem::NOT_ABOVE_ZERO},
        {"a clamp whose minimum is above its maximum", [](ThrowTuning& t) { t.minDist = 0.2f; },
         TuningProblem::MIN_ABOVE_MAX},
        {"an infinite value", [](ThrowTuning& t) { t.veloDyn = std::numeric_limits<float>::infinity(); },
         TuningProblem::NOT_FINITE},
    };
    for (const Case& c : cases) {
        ThrowTuning t;
        c.change(t);
        EXPECT_EQ(CheckThrowTuning(t), c.problem) << c.what;
    }
}
