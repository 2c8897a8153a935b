/*
 * Finds where a ray first meets a sphere, box or capsule, and which collider in the scene is hit
 * nearest. The scene cast asks each collider; the base class moves the ray into the shape's space,
 * leaves the geometry to IntersectLocal and turns the result back into a world point and distance.
 * IntersectLocal must return a multiple of the direction it was given, not a length, because only
 * that multiple survives the change of space. A ray starting inside a shape hits at distance 0.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {

// Nearest t >= 0 with |origin + t dir - c| = r.
std::optional<float> RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r) {
    // Solves a t² + 2b t + cc = 0. From z = -3 with direction 2 towards a unit sphere at 0: a = 4,
    // b = -6, cc = 8, disc = 4, so t0 = (6 - 2) / 4 = 1, the point z = -1.
    const glm::vec3 oc = o - c;
    const float a = glm::dot(d, d);
    if (a <= 0) return std::nullopt;
    const float b = glm::dot(oc, d);
    const float cc = glm::dot(oc, oc) - r * r;
    const float disc = b * b - a * cc;
    if (disc < 0) return std::nullopt;
    const float s = std::sqrt(disc);
    const float t0 = (-b - s) / a, t1 = (-b + s) / a;
    // The far root is negative, so the whole sphere lies behind the origin.
    if (t1 < 0) return std::nullopt;
    return t0 >= 0 ? t0 : 0.0f;  // starting inside counts as a hit at the origin
}

}  // namespace

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
    if (!IsActiveAndEnabled()) return std::nullopt;
    const glm::mat4 toWorld = transform().LocalToWorldMatrix();
    if (std::abs(glm::determinant(toWorld)) < 1e-18f) return std::nullopt;  // scaled to nothing
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    // The w of 0 keeps the object's translation out of the direction; the result is left
    // unnormalised on purpose.
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    const auto t = IntersectLocal(o, d);
    if (!t) return std::nullopt;
    // The ray parameter is the same in both spaces; only the length of the direction differs.
    const float distance = *t * glm::length(ray.direction);
    if (distance > maxDistance) return std::nullopt;
    RaycastHit hit;
    hit.point = ray.origin + ray.direction * *t;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    return hit;
}

std::optional<float> SphereCollider::IntersectLocal(const glm::vec3& o, const glm::vec3& d) const {
    return RaySphere(o, d, center, radius);
}

std::optional<float> BoxCollider::IntersectLocal(const glm::vec3& o, const glm::vec3& d) const {
    const glm::vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    // Narrows the range of t that lies between all three pairs of faces. Starting at 0 rejects a
    // box behind the origin and yields 0 from inside.
    float tmin = 0, tmax = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces is between them for its whole length or not at all, and
        // dividing would blow up.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

std::optional<float> CapsuleCollider::IntersectLocal(const glm::vec3& o, const glm::vec3& d) const {
    const int axis = std::clamp(direction, 0, 2);
    glm::vec3 up(0.0f);
    up[axis] = 1.0f;
    // Height 2 and radius 0.5 put the cap centres 0.5 from the middle; a height below twice the
    // radius leaves a plain sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    const glm::vec3 a = center - up * half, b = center + up * half;
    std::optional<float> best;
    auto take = [&best](std::optional<float> t) {
        if (t && (!best || *t < *best)) best = t;
    };
    // The cylinder between the cap centres: solve in the plane across the axis.
    glm::vec3 op = o - a, dp = d;
    op[axis] = 0;
    dp[axis] = 0;
    const float qa = glm::dot(dp, dp);
    const float qc = glm::dot(op, op) - radius * radius;
    // For a ray along the axis qa is 0 and there is no side to cross; the caps decide.
    if (qa > 0) {
        const float qb = glm::dot(op, dp);
        const float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            const float s = std::sqrt(disc);
            // The nearer root comes first, so the first one between the cap centres is enough.
            for (float t : {(-qb - s) / qa, (-qb + s) / qa}) {
                if (t < 0) continue;
                const float along = (o + d * t)[axis];
                if (along >= a[axis] && along <= b[axis]) {
                    take(t);
                    break;
                }
            }
        }
    }
    // Starting inside the body counts as a hit at the origin, also for a ray along the axis.
    if (qc <= 0) {
        const float along = o[axis];
        if (along >= a[axis] && along <= b[axis]) take(0.0f);
    }
    // Whole spheres will do for the caps: the body is the union of cylinder and spheres, so the
    // smallest t is its surface.
    take(RaySphere(o, d, a, radius));
    take(RaySphere(o, d, b, radius));
    return best;
}

namespace Physics {
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) {
    std::optional<RaycastHit> best;
    for (Collider* c : Runtime::Current().GetScene().FindObjectsOfType<Collider>()) {
        auto hit = c->Raycast(ray, maxDistance);
        // On equal distances the collider found first stays.
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
    return best;
}
}  // namespace Physics

}  // namespace Engine
