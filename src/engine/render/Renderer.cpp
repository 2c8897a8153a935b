/*
 * Gives a renderer its private material once; `owned_` makes later calls return that same object.
 */
#include "engine/render/Renderer.h"

namespace Engine {

Material& Renderer::GetMaterial() {
    if (!material_) {
        material_ = std::make_shared<Material>();
        owned_ = true;
    } else if (!owned_) {
        material_ = std::make_shared<Material>(*material_);
        owned_ = true;
    }
    return *material_;
}

}  // namespace Engine
