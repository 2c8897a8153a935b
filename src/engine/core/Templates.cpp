/*
 * Looks up a builder by name and runs it to create an object tree; an unknown name is logged and
 * gives null.
 */
#include "engine/core/Templates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

GameObject* TemplateRegistry::Instantiate(const std::string& name, Scene& scene, Transform* parent) const {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("TEMPLATE NOT FOUND: " + name);
        return nullptr;
    }
    return &it->second(scene, parent);
}

std::vector<std::string> TemplateRegistry::Names() const {
    std::vector<std::string> names;
    // The map keeps its keys sorted, so the names come out in order.
    for (auto& [k, v] : builders_) names.push_back(k);
    return names;
}

}  // namespace Engine
