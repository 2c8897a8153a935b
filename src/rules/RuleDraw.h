#pragma once
// The Bonus Attack rule draw: generator in, rule out. The call order on the
// generator is part of the protocol with the backend (same seed, same rules).
#include <array>

#include "rules/BoardTarget.h"
#include "rules/RandomGenerator.h"

namespace Darts {

struct RuleInfo {
    BoardTarget target = BoardTarget::NONE;
    int number = -1;  // segment index 0..19, 25 for the outer bull, 50 for the bullseye
    int step = -1;    // throw index in the round the rule belongs to

    bool operator==(const RuleInfo&) const = default;
};

namespace Rules {
inline constexpr int THROW_COUNT = 3;
inline constexpr int SHOT_COUNT = 9;
inline constexpr std::array<int, 3> BONUS_SCORES = {50, 100, 150};
}  // namespace Rules

// Draws the rule for throw `step` (0..2). Steps 0 and 1 use one draw, step 2 two
// (segment first, then kind), also when a bull is chosen.
RuleInfo DrawRule(Tandrel::Tournaments::RandomGenerator& random, int step);

}  // namespace Darts
