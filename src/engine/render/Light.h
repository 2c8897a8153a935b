#pragma once
// A directional light: shines along its object's +z (forward). The scene's
// ambient term rides along with it, so one light object sets up the look.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Light : public Cloneable<Light> {
public:
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.35f, 0.38f};
};

}  // namespace Engine
