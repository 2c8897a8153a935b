#pragma once
// A half-line in world units; the direction need not be normalised, distances
// along it are then in multiples of its length.
#include <glm/glm.hpp>

namespace Engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
