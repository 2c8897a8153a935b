#pragma once
// Named recipes that build an object tree: "create an instance of template X"
// for darts, rows and windows. Scene content registers them at start-up.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Scene;
class Transform;

class TemplateRegistry {
public:
    using Builder = std::function<GameObject&(Scene&, Transform* parent)>;

    void Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
    bool Has(const std::string& name) const { return builders_.count(name) > 0; }
    // Builds template `name` under `parent`; null (and an error line) when there is no such template.
    GameObject* Instantiate(const std::string& name, Scene& scene, Transform* parent = nullptr) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Builder> builders_;
};

}  // namespace Engine
