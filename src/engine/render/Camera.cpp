/*
 * Builds the view and projection matrices and converts points between world, viewport and screen.
 * The world and viewport conversions are inverses only while the matrices and the hand-written
 * formulas in ViewportToWorldPoint follow the same size, angle and aspect rules, so change them
 * together. Screen conversions just scale by the current runtime's screen size, and the longer
 * conversions and the picking ray are chained from these steps.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/MathUtil.h"

namespace Engine {

// Remembers the first active camera as a fallback while it goes on looking for one flagged isMain.
// Without a current runtime the result is null.
Camera* Camera::Main() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt) return nullptr;
    Camera* any = nullptr;
    for (Camera* c : rt->GetScene().FindObjectsOfType<Camera>()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->isMain) return c;
        if (!any) any = c;
    }
    return any;
}

float Camera::Aspect() const {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetScreen().Aspect() : 9.0f / 16.0f;
}

// The object's scale is left out, as it is in ViewportToWorldPoint, so a scaled camera still
// converts both ways alike.
glm::mat4 Camera::ViewMatrix() const {
    const glm::mat4 camToWorld =
        glm::translate(glm::mat4(1.0f), transform().Position()) * glm::mat4_cast(transform().Rotation());
    return glm::inverse(camToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(fieldOfView * Math::DEG2RAD, aspect, nearClip, farClip);
}

// The returned z is the view-space distance, not the clip depth, so the result can go straight
// back into ViewportToWorldPoint. The guard on w avoids dividing by zero for a point in the
// camera's own plane.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
    const float aspect = Aspect();
    glm::vec3 local;
    if (orthographic) {
        local = {(2 * v.x - 1) * orthographicSize * aspect, (2 * v.y - 1) * orthographicSize, v.z};
    } else {
        // Half the visible height at distance 1: with 60 degrees t is about 0.577, so v.y = 1 at
        // v.z = 2 lies about 1.155 above the axis.
        const float t = std::tan(fieldOfView * Math::DEG2RAD * 0.5f);
        local = {(2 * v.x - 1) * v.z * t * aspect, (2 * v.y - 1) * v.z * t, v.z};
    }
    return transform().Position() + transform().Rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    Runtime* rt = Runtime::TryCurrent();
    const float w = rt ? static_cast<float>(rt->GetScreen().Width()) : 1.0f;
    const float h = rt ? static_cast<float>(rt->GetScreen().Height()) : 1.0f;
    return {s.x / w, s.y / h, s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    Runtime* rt = Runtime::TryCurrent();
    const float w = rt ? static_cast<float>(rt->GetScreen().Width()) : 1.0f;
    const float h = rt ? static_cast<float>(rt->GetScreen().Height()) : 1.0f;
    return {v.x * w, v.y * h, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 v = ScreenToViewportPoint(glm::vec3(screen, 0));
    if (orthographic) return {ViewportToWorldPoint({v.x, v.y, 0}), transform().Forward()};
    const glm::vec3 a = transform().Position();
    // Distance 1 is needed here: at distance 0 every perspective viewport point falls on the
    // camera itself and would give no direction.
    const glm::vec3 b = ViewportToWorldPoint({v.x, v.y, 1.0f});
    return {a, glm::normalize(b - a)};
}

}  // namespace Engine
