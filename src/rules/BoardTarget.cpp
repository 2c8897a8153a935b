/*
 * Converts board targets to and from their text names through one table indexed by the enum's
 * value, so the table must keep the enum's order.
 */
#include "rules/BoardTarget.h"

namespace Darts {

namespace {
constexpr std::array<std::string_view, 8> NAMES = {"ANY",        "RING_INNER", "RING_OUTER", "MULTIPLY_2",
                                                   "MULTIPLY_3", "SINGLEBULL", "DOUBLEBULL", "NONE"};
}

std::string_view ToString(BoardTarget target) {
    const auto i = static_cast<std::size_t>(target);
    // A value of 8 or more gives UNKNOWN, which ParseBoardTarget does not accept back.
    return i < NAMES.size() ? NAMES[i] : std::string_view{"UNKNOWN"};
}

std::optional<BoardTarget> ParseBoardTarget(std::string_view name) {
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == name) return static_cast<BoardTarget>(i);
    return std::nullopt;
}

}  // namespace Darts
