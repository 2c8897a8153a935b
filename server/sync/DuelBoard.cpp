/*
 * Turns a landing point into a dart score, first by its distance from the centre and then, between
 * the outer bull and the board's scoring edge, by the angle that picks the segment.
 */
#include "server/sync/DuelBoard.h"

#include <cmath>

#include "rules/BoardTarget.h"

namespace SyncGameServer {

DuelHit ScoreLanding(const glm::vec2& point, const DuelBoardRadii& r) {
    DuelHit hit;
    // NaN fails every comparison below and would reach the cast to int, which is undefined for it.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return hit;
    const float m = std::hypot(point.x, point.y);
    hit.bullDistance = m;
    if (m <= r.bullseye) return {50, DartsServer::Target::DOUBLE_BULL, 50, m};
    if (m <= r.outerBull) return {25, DartsServer::Target::SINGLE_BULL, 25, m};
    if (m > r.doubleOuter) return hit;

    // Degrees counter-clockwise from 3 o'clock; segment 0 is centred there.
    float a = std::atan2(point.y, point.x) * 57.29578f;
    if (a < 0) a += 360.0f;
    constexpr float W = 360.0f / 20.0f;
    // Half a segment is added because segment 0 straddles 0 degrees: 355 gives floor(364 / 18) =
    // 20, which the modulo wraps to 0, and 5 gives 0 directly.
    const int i = static_cast<int>(std::floor((a + W / 2.0f) / W)) % 20;
    const int base = Darts::GetSegmentScore(i);
    hit.number = static_cast<std::int16_t>(i);
    if (m >= r.doubleInner) {
        hit.target = DartsServer::Target::MULTIPLY_2;
        hit.score = static_cast<std::int16_t>(2 * base);
    } else if (m >= r.tripleInner && m <= r.tripleOuter) {
        hit.target = DartsServer::Target::MULTIPLY_3;
        hit.score = static_cast<std::int16_t>(3 * base);
    } else {
        hit.target = m < r.tripleInner ? DartsServer::Target::RING_INNER : DartsServer::Target::RING_OUTER;
        hit.score = static_cast<std::int16_t>(base);
    }
    return hit;
}

}  // namespace SyncGameServer
