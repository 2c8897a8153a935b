/*
 * Turns a dart's offset from the board centre into a field and a score. The distance in the board
 * plane picks the ring and the angle picks the segment; the bulls return early because they have
 * no segment. The outside flags are set first and do not stop the scoring.
 */
#include "game/HitEvaluation.h"

#include <cmath>

#include "rules/BoardTarget.h"

namespace Darts {

bool IsOutsideScreen(const glm::vec2& v) { return v.x > 1.05f || v.x < -0.05f || v.y < -0.05f || v.y > 1.05f; }

BoardHitInfo EvaluateHit(const glm::vec3& d, bool outsideScreen, const BoardGeometry& g) {
    constexpr int SEGMENTS = static_cast<int>(BOARD_SCORES.size());
    const float m = glm::length(glm::vec3(d.x, d.y, 0.0f));
    const bool outsideBoard = m > g.boardRadius && !outsideScreen;

    BoardHitInfo h{-1, BoardTarget::NONE, 0, 0, outsideBoard, outsideScreen, 0};
    if (m <= g.radiusBullseye.x) {
        h.number = 50;
        h.target = BoardTarget::DOUBLEBULL;
        h.score = 50;
        return h;
    }
    if (m <= g.radiusBullseye.y) {
        h.number = 25;
        h.target = BoardTarget::SINGLEBULL;
        h.score = 25;
        return h;
    }

    float a;
    if (d.x != 0.0f) {
        a = std::atan(d.y / d.x) * 57.29578f;
        // atan covers only the right half, so the left half is turned by 180 degrees.
        if (d.x < 0.0f) a += 180.0f;
        a = std::fmod(a + 360.0f, 360.0f);
    } else {
        a = d.y >= 0.0f ? 90.0f : 270.0f;
    }
    const float w = 360.0f / SEGMENTS;
    // Half a segment is added to centre segment 0 on the x axis: with 18-degree segments, 355
    // gives floor(364 / 18) = 20, which wraps to 0.
    const int i = static_cast<int>(std::floor((a + w / 2.0f) / w)) % SEGMENTS;
    const int base = BOARD_SCORES[static_cast<std::size_t>(i)];

    if (m >= g.radius2.x && m <= g.radius2.y) {
        h.score = 2 * base;
        h.target = BoardTarget::MULTIPLY_2;
    } else if (m >= g.radius3.x && m <= g.radius3.y) {
        h.score = 3 * base;
        h.target = BoardTarget::MULTIPLY_3;
    } else if (m > g.radius2.y) {
        return h;  // a miss: no field
    } else {
        h.score = base;
        h.target = m < g.radius3.x ? BoardTarget::RING_INNER : BoardTarget::RING_OUTER;
    }
    h.number = i;
    return h;
}

}  // namespace Darts
