#pragma once
// The throw model of a real-time duel, shared by the game server that scores
// the throws and the client bot that aims them: a dart let go at a point in
// front of the board (z < 0, world units) with a throw speed (world units per
// second) flies a ballistic arc until it reaches the board plane z = 0.
#include <cmath>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Servers::Duel {

inline constexpr float Gravity = 9.81f;        // world units per second squared, downwards (-y)
inline constexpr float MinForwardSpeed = 0.5f;  // slower darts never reach the board
inline constexpr float MaxSpeed = 100.0f;

struct Landing {
    glm::vec2 point;     // on the board plane, world units
    float flightTime;    // seconds
};

// Where the dart meets the board plane; nothing for a throw that cannot reach it
// (not in front of the board, too slow forwards, too fast, or not a number).
inline std::optional<Landing> LandingOf(const glm::vec3& release, const glm::vec3& speed) {
    const bool finite = std::isfinite(release.x) && std::isfinite(release.y) && std::isfinite(release.z) &&
                        std::isfinite(speed.x) && std::isfinite(speed.y) && std::isfinite(speed.z);
    if (!finite || release.z >= 0.0f || release.z < -10.0f || speed.z < MinForwardSpeed) return std::nullopt;
    if (std::abs(speed.x) > MaxSpeed || std::abs(speed.y) > MaxSpeed || speed.z > MaxSpeed) return std::nullopt;
    const float t = -release.z / speed.z;
    return Landing{{release.x + speed.x * t, release.y + speed.y * t - 0.5f * Gravity * t * t}, t};
}

// The throw speed that carries a dart from `release` to `target` on the board
// plane, flying forwards at `forwardSpeed` world units per second.
inline glm::vec3 SpeedFor(const glm::vec3& release, const glm::vec2& target, float forwardSpeed) {
    const float t = -release.z / forwardSpeed;
    return {(target.x - release.x) / t, (target.y - release.y + 0.5f * Gravity * t * t) / t, forwardSpeed};
}

}  // namespace Servers::Duel
