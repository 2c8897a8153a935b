/*
 * Drives component callbacks from changes in activity: attaching a component, enabling it, or
 * switching its object on or off, which also reaches the children. The flags awoken_ and
 * enabledCalled_ are set before the matching callback runs, so a callback that re-enters this code
 * does not fire the same one twice, and OnDisable runs only after an OnEnable. Awake depends on
 * the object being active, not on the component being enabled.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace Engine {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

bool Component::IsDestroyed() const { return destroyed_ || !owner_ || owner_->IsDestroyed(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an active owner only the flag changes; ActivateComponents reads it later.
    if (!owner_ || destroyed_ || !owner_->ActiveInHierarchy()) return;
    if (enabled) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Awake may have disabled the component again, or enabled it through a nested call, so
        // both flags are read afresh.
        if (enabled_ && !enabledCalled_) {
            enabledCalled_ = true;
            OnEnable();
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag changes: under an inactive parent both readings are false, so no
    // callbacks run.
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    OnHierarchyActiveChanged(was);
}

void GameObject::OnHierarchyActiveChanged(bool wasActive) {
    const bool now = ActiveInHierarchy();
    if (now == wasActive || destroyed_) return;
    if (now) {
        ActivateComponents();
    } else {
        DeactivateComponents();
    }
}

void GameObject::ActivateComponents() {
    if (destroyed_ || !activeSelf_) return;
    // Indexes, not iterators: Awake may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        // An earlier callback may have deactivated this object or a parent, so activity is checked
        // for each component.
        if (c->enabled_ && !c->enabledCalled_ && ActiveInHierarchy()) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
    // A copy, since callbacks may add or reparent children during the loop.
    auto children = transform_.Children();
    for (Transform* child : children) child->gameObject().ActivateComponents();
}

void GameObject::DeactivateComponents() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    auto children = transform_.Children();
    // A child switched off by itself was already inactive, so its subtree is skipped.
    for (Transform* child : children)
        if (child->gameObject().activeSelf_) child->gameObject().DeactivateComponents();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    scene_->Register(c);
    if (destroyed_ || !ActiveInHierarchy()) return;
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && ActiveInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* t = transform_.Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace Engine
