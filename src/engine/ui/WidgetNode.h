#pragma once
// Ties one widget of a UI tree to an object of the scene, so screens are
// scene objects with behaviours (components) like everything else, while the
// widgets keep doing the layout, drawing and touches. The widget is hidden
// while its object is inactive in the hierarchy; when the object comes back
// the widget shows again unless its screen had hidden it by hand (its own
// `active` is kept across). Destroying the object removes the widget (and its
// subtree) from the tree.
//
// In a scene document a node carries its widget beside its components:
//
//   { "name": "ok", "widget": { "type": "Button", "properties": { "cornerRadius": 28 } },
//     "components": [ ... ], "children": [ ... ] }
//
// A node's widget joins the widget of the nearest ancestor object that has
// one (a scroll area's content for a scroll area), or the root of a UiCanvas
// on that ancestor. A node built from a template may give "widget" without a
// type to change its template's widget, and "set" to change widgets below it:
//   "set": { "caption": { "text": "yes" } }
// Main thread only.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widget.h"

namespace Engine {
class ComponentFactory;
class PropertyValue;
}  // namespace Engine

namespace Engine::Ui {

class WidgetNode : public Component {
public:
    WidgetNode() { SkipFrames(); }
    // Borrowed from the widget tree; null once the widget is gone.
    Widget* Get() const { return widget_ && !life_.expired() ? widget_ : nullptr; }
    template <class T>
    T* As() const {
        return dynamic_cast<T*>(Get());
    }
    // Binds `widget` (already in a tree, owned there) to this object.
    void Bind(Widget& widget);

    // The widget of `object`, as T; null when it has none of that kind.
    template <class T = Widget>
    static T* Of(const GameObject& object) {
        const WidgetNode* n = object.GetComponent<WidgetNode>();
        return n ? n->As<T>() : nullptr;
    }
    // Where a child widget of `object` goes: its widget (a scroll area's content),
    // the root of its UiCanvas, or null.
    static Widget* ContainerOf(const GameObject& object);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Widget* widget_ = nullptr;
    std::weak_ptr<const void> life_;
    bool shownWhenEnabled_ = true;
};

// Makes the widget of a new object: the widget of type `type` under the
// widget of the nearest ancestor that has one; throws std::runtime_error
// when the type is unknown or there is no such ancestor.
Widget& CreateWidgetFor(GameObject& object, const std::string& type);

// Registers the "canvas", "widget" and "set" node fields and the "UiCanvas"
// component in `factory`. A tree's root node says "canvas": { ... } so that
// its canvas exists before its children's widgets join it.
void RegisterWidgetNodes(ComponentFactory& factory);

}  // namespace Engine::Ui
