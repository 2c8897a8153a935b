#pragma once
// An object of the scene: a name, an active flag, a transform and components.
// Objects are owned by their scene; hold other objects through Ref<T>, which
// turns empty when the object is destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Marked by Destroy; the object goes away at the end of the frame.
    bool IsDestroyed() const { return destroyed_; }
    // Survives scene changes (singletons).
    bool IsPersistent() const { return persistent_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    // Component pointers are owned by their object and valid until it is torn down;
    // keep one across frames in a Ref.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Child by name or '/'-separated path; null when there is none. Owned by the scene.
    GameObject* FindChild(std::string_view path) const;

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        for (Transform* child : transform_.Children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    // Runs Awake/OnEnable or OnDisable on this subtree after its active-in-hierarchy state changed.
    void OnHierarchyActiveChanged(bool wasActive);
    void ActivateComponents();
    void DeactivateComponents();

    Scene* scene_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    bool tornDown_ = false;
};

// Weak reference to a component (or object) that knows when its object is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { Reset(target); }  // NOLINT: implicit like a pointer
    void Reset(T* target) {
        ptr_ = target;
        if (target) {
            if constexpr (std::is_same_v<T, GameObject>) {
                owner_ = target->weak_from_this();
            } else {
                owner_ = target->gameObject().weak_from_this();
            }
        } else {
            owner_.reset();
        }
    }
    T* Get() const {
        auto o = owner_.lock();
        if (!o || o->IsDestroyed()) return nullptr;
        if constexpr (!std::is_same_v<T, GameObject>) {
            if (ptr_->IsDestroyed()) return nullptr;
        }
        return ptr_;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<GameObject> owner_;
};

}  // namespace Engine
