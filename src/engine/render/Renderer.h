#pragma once
// Components that draw something. Reading GetMaterial() gives the renderer
// its own copy of a shared material first, so changing it affects only this
// renderer (a highlight fading one field, not all of them).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class Renderer : public Cloneable<Renderer> {
public:
    Renderer() = default;
    explicit Renderer(std::shared_ptr<Material> material) : material_(std::move(material)) {}
    Renderer(const Renderer& other) : Cloneable<Renderer>(other), sortingOrder(other.sortingOrder), material_(other.material_), owned_(false) {}

    const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        material_ = std::move(material);
        owned_ = false;
    }
    Material& GetMaterial();
    void SetMaterial(std::shared_ptr<Material> material) {
        material_ = std::move(material);
        owned_ = true;
    }
    bool HasMaterial() const { return static_cast<bool>(material_); }

    int sortingOrder = 0;

private:
    std::shared_ptr<Material> material_;
    bool owned_ = false;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : Renderer(std::move(material)), mesh(std::move(mesh)) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<MeshRenderer>(*this); }

    std::shared_ptr<Mesh> mesh;
};

}  // namespace Engine
