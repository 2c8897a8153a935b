/*
 * Owns the game's objects, copies them, runs their components' frame phases and takes them down.
 * Destruction has two stages: Destroy only marks an object with its children and components, which
 * the frame passes then skip, and TearDown later runs the callbacks and unlinks the object.
 * FlushDestroyed drives the second stage for everything marked, then drops dead components from
 * the raw pointer list and lets go of the memory. Objects that were torn down wait in the
 * graveyard until then, so pointers to them stay valid for the rest of the frame.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace Engine {

Scene::~Scene() { ClearAll(); }

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_shared<GameObject>(*this, std::move(name));
    objects_.push_back(object);
    if (parent) object->transform().SetParent(parent, false);
    return *object;
}

namespace {
// Copies the transform and the subtree below it, without components. Children are created in their
// original order, which Instantiate relies on to match them by index.
void CopyInto(Scene& scene, const GameObject& src, GameObject& dst) {
    dst.transform().SetLocalPosition(src.transform().LocalPosition());
    dst.transform().SetLocalRotation(src.transform().LocalRotation());
    dst.transform().SetLocalScale(src.transform().LocalScale());
    for (Transform* child : src.transform().Children()) {
        const GameObject& c = child->gameObject();
        if (c.IsDestroyed()) continue;
        GameObject& copy = scene.CreateObject(c.Name(), &dst.transform());
        copy.SetActive(false);  // components wake once the whole tree is in place
        CopyInto(scene, c, copy);
        copy.SetActive(c.ActiveSelf());
    }
}
}  // namespace

// Works in two passes: the bare tree first, then the clones of the components. The root stays
// inactive through both, so no clone wakes in a half-built copy.
GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
    GameObject& copy = CreateObject(original.Name(), parent);
    copy.SetActive(false);
    CopyInto(*this, original, copy);
    // Components are attached after the children exist, so Awake can find them by name.
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    std::function<void(const GameObject&, GameObject&)> collect = [&](const GameObject& s, GameObject& d) {
        pairs.emplace_back(&s, &d);
        const auto& sc = s.transform().Children();
        // Counts live children only, because CopyInto left out the destroyed ones. With children
        // A, B (destroyed) and C the copy has A and C, so C pairs with index 1.
        std::size_t j = 0;
        for (Transform* child : sc) {
            if (child->gameObject().IsDestroyed()) continue;
            collect(child->gameObject(), d.transform().GetChild(static_cast<int>(j++))->gameObject());
        }
    };
    collect(original, copy);
    for (auto& [s, d] : pairs) {
        const bool active = d->ActiveSelf();
        if (d != &copy) d->SetActive(false);
        for (auto& c : s->Components()) {
            if (c->IsDestroyed()) continue;
            // A component whose Clone returns null is left out of the copy.
            if (auto clone = c->Clone()) d->Attach(std::move(clone));
        }
        if (d != &copy) d->SetActive(active);
    }
    copy.SetActive(original.ActiveSelf());
    return copy;
}

void Scene::Register(Component* component) {
    // The list serves only the frame passes.
    if (component->framed_) components_.push_back(component);
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    for (Transform* child : object.transform().Children()) Destroy(child->gameObject());
    for (auto& c : object.components_) c->destroyed_ = true;
    graveyard_.push_back(object.shared_from_this());
}

void Scene::DestroyImmediate(GameObject& object) {
    // TearDown takes the object out of objects_, so this reference keeps it alive to the end of
    // the call.
    auto keep = object.shared_from_this();
    const bool wasMarked = object.destroyed_;
    if (!wasMarked) Destroy(object);
    TearDown(object);
}

void Scene::TearDown(GameObject& object) {
    if (object.tornDown_) return;
    // Set first, so a callback below that destroys the same object again finds nothing left to do.
    object.tornDown_ = true;
    // Children first, like a tree taken down from the leaves.
    auto children = object.transform().Children();
    for (Transform* child : children) TearDown(child->gameObject());
    // Every OnDisable runs before the first OnDestroy, so a component being disabled can still use
    // its siblings. Each flag is cleared before its call, which keeps the callback from running
    // twice.
    for (auto& c : object.components_) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    for (auto& c : object.components_) {
        if (c->awoken_) {
            c->awoken_ = false;
            c->OnDestroy();
        }
        // Done for components that never woke too, since they may already hold subscriptions.
        c->subscriptions_.Dispose();
        c->tornDown_ = true;
    }
    object.transform().DetachFromParent();
    // Children still linked here, such as ones a callback has just added, must not keep a pointer
    // to a parent that is going away.
    for (Transform* child : object.transform().Children()) child->parent_ = nullptr;
    object.transform().children_.clear();
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
    if (it != objects_.end()) {
        graveyard_.push_back(*it);
        objects_.erase(it);
    }
    // The list is not compacted here because ForEachLive may be walking it by index, and a removal
    // would shift the entries.
    compactComponents_ = true;
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    Transform* root = &object.transform();
    while (root->Parent()) root = root->Parent();
    root->gameObject().persistent_ = true;
}

void Scene::Clear() {
    auto snapshot = objects_;
    for (auto& o : snapshot) {
        const Transform* root = &o->transform();
        while (root->Parent()) root = root->Parent();
        // Persistence is read from the root, so a child of a persistent object stays although its
        // own flag is not set.
        if (!root->gameObject().persistent_) Destroy(*o);
    }
    FlushDestroyed();
}

void Scene::ClearAll() {
    auto snapshot = objects_;
    for (auto& o : snapshot) Destroy(*o);
    FlushDestroyed();
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->Name() == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

std::size_t Scene::ObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return !o->IsDestroyed(); }));
}

template <class F>
void Scene::ForEachLive(const char* phase, F f) {
    // Components added during the pass wait for the next frame.
    const std::size_t n = components_.size();
    // Walks by index because a callback may add components, and the growing vector would
    // invalidate iterators.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || c->tornDown_ || c->owner_->destroyed_) continue;
        if (!c->enabled_ || !c->enabledCalled_) continue;
        // One broken component must not stop the frame for all the others.
        try {
            f(*c);
        } catch (const std::exception& e) {
            Log::Error(std::string(phase) + " FAILED: " + c->owner_->Name() + " (" + e.what() + ")");
        } catch (...) {
            Log::Error(std::string(phase) + " FAILED: " + c->owner_->Name() + " (unknown exception)");
        }
    }
}

void Scene::RunFixedUpdate() {
    ForEachLive("FIXED UPDATE", [](Component& c) {
        // Start runs in RunUpdate, so a new component gets its first FixedUpdate in a later frame.
        if (c.started_) c.FixedUpdate();
    });
}

void Scene::RunUpdate() {
    ForEachLive("UPDATE", [](Component& c) {
        if (!c.started_) {
            // Set before the call, so a Start that throws is not tried again; the component goes
            // on with Update in the next frame.
            c.started_ = true;
            c.Start();
            // Start may have destroyed or disabled its own component.
            if (c.destroyed_ || !c.IsActiveAndEnabled()) return;
        }
        c.Update();
    });
}

void Scene::RunLateUpdate() {
    ForEachLive("LATE UPDATE", [](Component& c) {
        if (c.started_) c.LateUpdate();
    });
}

void Scene::FlushDestroyed() {
    // Tearing down may destroy more objects; keep going until the graveyard settles.
    for (int pass = 0; pass < 16; ++pass) {
        // Holds the objects while TearDown removes them from objects_.
        std::vector<std::shared_ptr<GameObject>> marked;
        for (auto& o : objects_)
            if (o->destroyed_) marked.push_back(o);
        if (marked.empty()) break;
        // Only the topmost marked objects start here, as their teardown takes the children along.
        // If A was destroyed with its child B, B is skipped and goes with A.
        for (auto& o : marked)
            if (!o->transform().Parent() || !o->transform().Parent()->gameObject().destroyed_) TearDown(*o);
        // Orphans whose parent was torn down in this pass.
        for (auto& o : marked)
            if (std::find(objects_.begin(), objects_.end(), o) != objects_.end()) TearDown(*o);
    }
    if (compactComponents_) {
        // This must come before the graveyard is cleared: it reads a flag of each component, and
        // the clear may free them.
        std::erase_if(components_, [](Component* c) { return c->tornDown_; });
        compactComponents_ = false;
    }
    graveyard_.clear();
}

}  // namespace Engine
