#pragma once
// Everything one frame draws, worked out on the CPU from the scene: the
// camera, the light, a sorted list of mesh draws (opaque first, then
// transparent back to front) and the 2D quads on top. A render device only
// replays it, so the same frame can be drawn by GL or counted headless.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QuadBatcher.h"

namespace Engine {

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    float depth = 0;         // distance in front of the camera, for sorting
    bool transient = false;  // the mesh lives for this frame only (trails, particles, text)
    bool transparent = false;
};

struct FrameLight {
    glm::vec3 direction{0.35f, -0.45f, 0.82f};  // the way the light travels
    glm::vec3 color{1.0f};
    glm::vec3 ambient{0.35f};
};

struct RenderFrame {
    int width = 1, height = 1;
    glm::vec4 clearColor{0, 0, 0, 1};
    bool hasCamera = false;
    glm::mat4 view{1.0f}, projection{1.0f};
    glm::vec3 cameraPosition{0.0f}, cameraForward{0, 0, 1};
    bool orthographic = false;
    FrameLight light;
    double time = 0;  // unscaled seconds, for shaders that animate by themselves
    std::vector<DrawItem> items;
    QuadBatcher ui;

    std::size_t TransparentStart() const;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshUploads = 0;
    int textureUploads = 0;
    int programBuilds = 0;  // shader programs compiled and linked during the frame
};

}  // namespace Engine
