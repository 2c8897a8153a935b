#pragma once
// Vector and rotation helpers in the game's conventions: x right, y up, z into
// the screen, Euler angles in degrees applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::Math {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

// Rotation from Euler degrees: roll about z first, then pitch about x, then yaw about y.
glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
// The Euler degrees (each in [0, 360)) that give `q` back through Euler().
glm::vec3 ToEuler(const glm::quat& q);

// Rotation that points +z along `forward` with +y as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
glm::quat AngleAxis(float degrees, const glm::vec3& axis);

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
bool Approximately(float a, float b);

}  // namespace Engine::Math
