#pragma once
// Turns the scene, as the main camera sees it, into a RenderFrame: mesh
// renderers as they are, trails, particles and 3D texts as meshes made for
// this frame, canvas renderers as 2D quads. Pure CPU work; no GPU needed.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace Engine {

class Camera;
class Fonts;
class Scene;
class TrailRenderer;
class ParticleEmitter;
class TextMesh;

class FrameBuilder {
public:
    // `fonts` is borrowed and must outlive the builder (the runtime owns it).
    explicit FrameBuilder(Fonts& fonts);
    // Meshes made for this frame (trails, particles, texts) stay owned by the
    // builder and valid until its next Build. `camera` is borrowed for the call
    // (null: nothing 3D is drawn); `width` and `height` in pixels; `time` in
    // seconds of game time.
    void Build(Scene& scene, const Camera* camera, int width, int height, double time, RenderFrame& frame);

private:
    Mesh& NextTransient();
    void AddItem(RenderFrame& frame, const Mesh& mesh, const Material& material, const glm::mat4& model,
                 const glm::vec3& worldPos, bool transient, int sortingOrder);
    void AddTrail(RenderFrame& frame, TrailRenderer& trail, double now);
    void AddParticles(RenderFrame& frame, ParticleEmitter& emitter);
    void AddText(RenderFrame& frame, TextMesh& text);
    const Material& TextMaterial(const std::string& textureName);

    Fonts& fonts_;
    std::vector<std::unique_ptr<Mesh>> pool_;
    std::size_t used_ = 0;
    std::vector<int> sortingOrders_;
    std::shared_ptr<Material> defaultMaterial_, trailMaterial_, particleMaterial_;
    std::unordered_map<std::string, std::shared_ptr<Material>> textMaterials_;
    glm::mat4 viewInverse_{1.0f};
};

}  // namespace Engine
