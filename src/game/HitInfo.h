#pragma once
// One evaluated hit on the board (or the board's current rule highlight).
#include <cstdint>

#include "rules/BoardTarget.h"

namespace Darts {

struct BoardHitInfo {
    // Segment index 0..19 into BOARD_SCORES (not the face value), 25 for the
    // outer bull, 50 for the bullseye, -1 for a miss.
    std::int32_t number = -1;
    BoardTarget target = BoardTarget::NONE;
    std::int32_t step = 0;   // rule step 0..2 for a rule highlight; 0 from a hit
    std::int32_t score = 0;  // field score
    bool outsideBoard = false;
    bool outsideScreen = false;
    std::int32_t bonus = 0;  // rule bonus earned, filled in by the match

    bool operator==(const BoardHitInfo&) const = default;
};

}  // namespace Darts
