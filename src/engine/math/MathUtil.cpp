/*
 * Converts between Euler degrees, quaternions and directions. ToEuler reads its angles from the
 * matrix that Euler's product order yields, so the two must change together.
 */
#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Engine::Math {

glm::quat Euler(const glm::vec3& d) {
    const glm::quat qx = glm::angleAxis(d.x * DEG2RAD, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(d.y * DEG2RAD, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(d.z * DEG2RAD, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added; this brings
    // it to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

glm::vec3 ToEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R = Ry * Rx * Rz, so row 1 col 2 is -sin(x).
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With pitch at 90 degrees up or down, y and z turn about the same line and cannot be told
        // apart, so y takes the whole turn: (90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * RAD2DEG), Wrap360(y * RAD2DEG), Wrap360(z * RAD2DEG)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = glm::normalize(forward);
    glm::vec3 u = up;
    // An up parallel to forward leaves the sideways axis undefined, so another is chosen: y, or x
    // when forward itself is nearly vertical.
    if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f) u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::quatLookAtLH(f, u);
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis));
}

bool Approximately(float a, float b) {
    // The relative term rules for large values (at 1000 the tolerance is 0.001), the fixed one
    // near zero.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1920929e-7f * 8);
}

}  // namespace Engine::Math
