#pragma once
// Collision shapes for ray casts. A shape is given in its object's own
// space (centre, size) and follows the object's transform, scale included,
// so a shape on an object scaled to 0 cannot be hit.
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Component.h"
#include "engine/math/Ray.h"

namespace Engine {

struct RaycastHit {
    glm::vec3 point{0.0f};
    float distance = 0;  // world units along the ray
    class Collider* collider = nullptr;  // owned by its object; valid during the frame of the cast
};

class Collider : public Component {
public:
    // The nearest hit within `maxDistance` of the ray's origin; the ray's
    // direction need not be normalised (distances are world units either way).
    // Disabled or inactive shapes are never hit.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

protected:
    // The ray in the shape's space; returns the ray parameter of the nearest
    // hit at or after 0.
    virtual std::optional<float> IntersectLocal(const glm::vec3& origin, const glm::vec3& direction) const = 0;
};

class SphereCollider : public Collider {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SphereCollider>(*this); }
    glm::vec3 center{0.0f};
    float radius = 0.5f;

protected:
    std::optional<float> IntersectLocal(const glm::vec3& origin, const glm::vec3& direction) const override;
};

class BoxCollider : public Collider {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

protected:
    std::optional<float> IntersectLocal(const glm::vec3& origin, const glm::vec3& direction) const override;
};

// A cylinder of `height` (end caps included) with hemispherical caps of `radius`,
// along the local axis `direction` (0 = x, 1 = y, 2 = z).
class CapsuleCollider : public Collider {
public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<CapsuleCollider>(*this); }
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    std::optional<float> IntersectLocal(const glm::vec3& origin, const glm::vec3& direction) const override;
};

namespace Physics {
// Casts against every active collider of the current scene; the nearest hit.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance);
}  // namespace Physics

}  // namespace Engine
