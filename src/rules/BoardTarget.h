#pragma once
// Field kinds and the segment order of the dartboard, shared by the board,
// the match rules, the real-time messages and the server's bot.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Darts {

enum class BoardTarget : std::int32_t {
    ANY = 0,
    RING_INNER = 1,
    RING_OUTER = 2,
    MULTIPLY_2 = 3,
    MULTIPLY_3 = 4,
    SINGLEBULL = 5,
    DOUBLEBULL = 6,
    NONE = 7,
};

std::string_view ToString(BoardTarget target);
std::optional<BoardTarget> ParseBoardTarget(std::string_view name);

// Face values counter-clockwise from 3 o'clock; index 5 (20) is at the top.
inline constexpr std::array<int, 20> BOARD_SCORES = {6, 13, 4,  18, 1,  20, 5, 12, 9,  14,
                                                     11, 8, 16, 7,  19, 3,  17, 2, 15, 10};

constexpr int GetSegmentScore(int index) { return BOARD_SCORES.at(static_cast<std::size_t>(index)); }

}  // namespace Darts
