#pragma once
// The objects of the running game and the per-frame calls into them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Copies `original` and its children, with every component that can be cloned.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);

    // Marks the object and its children now; they are torn down at the end of the frame.
    void Destroy(GameObject& object);
    // Tears down at once; the memory still lives until the end of the frame.
    void DestroyImmediate(GameObject& object);
    // Keeps the object (a root) when the scene is cleared for a new one.
    void DontDestroyOnLoad(GameObject& object);
    // Destroys everything that is not persistent (a scene change).
    void Clear();
    // Destroys everything (quitting).
    void ClearAll();

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
            for (auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroyed()) out.push_back(t);
        }
        return out;
    }
    // First active object with this name.
    GameObject* Find(std::string_view name) const;
    std::size_t ObjectCount() const;
    const std::vector<std::shared_ptr<GameObject>>& Objects() const { return objects_; }

    // Frame phases, called by the runtime.
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();

private:
    friend class GameObject;
    void Register(Component* component);
    void TearDown(GameObject& object);
    template <class F>
    void ForEachLive(const char* phase, F f);

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<std::shared_ptr<GameObject>> graveyard_;
    bool compactComponents_ = false;
};

}  // namespace Engine
