#pragma once
// The camera: projection and the conversions between screen, viewport and
// world points. Looks along its +z; the screen's aspect comes from the runtime.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/math/Ray.h"

namespace Engine {

class Camera : public Cloneable<Camera> {
public:
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the visible height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClip = 0.01f;  // world units
    float farClip = 100.0f;
    glm::vec4 backgroundColor{0, 0, 0, 1};
    bool isMain = true;

    // The first active main camera, else any active camera; null when there is none.
    // Owned by its object: do not keep it past the frame (use a Ref).
    static Camera* Main();

    float Aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // Viewport: (0,0) bottom-left to (1,1) top-right; z is the distance in front of the camera.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
};

}  // namespace Engine
