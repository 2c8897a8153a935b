#pragma once
// Behaviour attached to a game object. The scene calls, in this order:
// Awake once (when the object is first active), OnEnable/OnDisable as the
// component becomes active and enabled or stops being so, Start once before
// its first update, Update/LateUpdate every frame and FixedUpdate every fixed
// step while active and enabled, and OnDestroy once at the end of the frame
// in which it was destroyed. Subscriptions added to `Subscriptions()` are
// cancelled when the component is destroyed.
#include <memory>

#include "engine/rx/Subscription.h"

namespace Engine {

class GameObject;
class Transform;
class Scene;

class Component {
public:
    Component() = default;
    // A copy (for cloning) belongs to no object yet and has no subscriptions.
    Component(const Component& other) : enabled_(other.enabled_), framed_(other.framed_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const;

    Rx::CompositeSubscription& Subscriptions() { return subscriptions_; }

    // Copies this component for a cloned object; components that cannot be
    // cloned return null and are left out of the clone.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}

    // For a component with no Start, Update, LateUpdate or FixedUpdate (a
    // widget's binding, of which a screen has dozens), called in its
    // constructor: the frame passes never visit it, so it costs nothing per
    // frame. The other calls still come.
    void SkipFrames() { framed_ = false; }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool tornDown_ = false;  // OnDestroy has run; the scene drops it from its lists
    bool framed_ = true;     // visited by the frame passes
    Rx::CompositeSubscription subscriptions_;
};

// Adds copy-cloning to a component whose copy constructor is a faithful clone.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// Keeps a subscription for as long as `owner` lives.
inline void AddTo(Rx::Subscription s, Component& owner) { owner.Subscriptions().Add(std::move(s)); }

}  // namespace Engine
