/*
 * Turns the "canvas", "widget" and "set" fields of scene nodes into widgets and keeps a bound
 * widget in step with its object's life. WidgetField makes a widget through CreateWidgetFor, which
 * climbs the parents with ContainerOf, hands the widget to the container it finds and binds a
 * WidgetNode to it. A parent therefore needs its widget or canvas before its children are
 * processed. Property values pass through ToWidgetValue on their way to the widget, and one that
 * does not fit is reported through Fail on that value.
 */
#include "engine/ui/WidgetNode.h"

#include <stdexcept>

#include "engine/core/ComponentFactory.h"
#include "engine/core/PropertyValue.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/UiCanvas.h"

namespace Engine::Ui {

void WidgetNode::Bind(Widget& widget) {
    widget_ = &widget;
    // The tree owns the widget, so this token is what lets Get() notice that the widget died
    // first, for instance along with its parent.
    life_ = widget.LifeToken();
    // Hidden until the object is active in the hierarchy (built objects wake later).
    widget.active = gameObject().ActiveInHierarchy() && IsActiveAndEnabled();
}

void WidgetNode::OnEnable() {
    if (Widget* w = Get()) {
        w->active = shownWhenEnabled_;
        // An object made from a template is renamed after its widget was made.
        w->SetName(gameObject().Name());
    }
}

void WidgetNode::OnDisable() {
    if (Widget* w = Get()) {
        // A part its screen hid (a lamp that is off) stays hidden when the screen comes back.
        shownWhenEnabled_ = w->active;
        // Must follow the save above; the other way round, false would be remembered and OnEnable
        // would never show the widget again.
        w->active = false;
    }
}

void WidgetNode::OnDestroy() {
    Widget* w = Get();
    // Cleared before RemoveChild, so this node no longer points at the widget while the tree lets
    // go of it. Get() has already returned null if the widget went earlier, and then nothing is
    // removed.
    widget_ = nullptr;
    if (w && w->Parent()) w->Parent()->RemoveChild(*w);
}

Widget* WidgetNode::ContainerOf(const GameObject& object) {
    // The object's own widget wins over a UiCanvas on the same object.
    if (Widget* w = Of(object)) {
        if (auto* scroll = dynamic_cast<ScrollArea*>(w)) return &scroll->Content();
        return w;
    }
    if (auto* canvas = object.GetComponent<UiCanvas>()) return &canvas->GetCanvas().Root();
    return nullptr;
}

Widget& CreateWidgetFor(GameObject& object, const std::string& type) {
    std::unique_ptr<Widget> made = WidgetFactory::Create(type);
    if (!made) throw std::runtime_error("unknown widget type \"" + type + "\"");
    Widget* container = nullptr;
    // Starts at the parent, so a canvas on the object itself is not used, and passes over
    // ancestors that have neither widget nor canvas. If the climb finds nothing, the unique_ptr
    // frees the new widget when the throw leaves.
    for (Transform* p = object.transform().Parent(); p && !container; p = p->Parent())
        container = WidgetNode::ContainerOf(p->gameObject());
    if (!container) throw std::runtime_error("\"" + object.Name() + "\" has no parent with a widget or a UiCanvas");
    made->SetName(object.Name());
    Widget& w = container->AddChild(std::move(made));
    // AddChild has taken ownership by now; the component only borrows the reference.
    object.AddComponent<WidgetNode>().Bind(w);
    return w;
}

namespace {

PropertyValue ToWidgetValue(const Engine::PropertyValue& v) {
    using Kind = Engine::PropertyValue::Kind;
    switch (v.GetKind()) {
        case Kind::NUMBER: return static_cast<double>(v.Number());
        case Kind::BOOLEAN: return v.Boolean();
        case Kind::TEXT: {
            const std::string s = v.String();
            // "$name" is a number of the document's values; anything else a text or "#colour".
            if (!s.empty() && (s[0] == '$' || (s.size() > 1 && s[0] == '-' && s[1] == '$')))
                return static_cast<double>(v.Number());
            return s;
        }
        case Kind::LIST:
            // The length picks the type: [540, 960] becomes a vector, [1, 0, 0] a colour.
            if (v.Length() == 2) return v.Vec2();
            if (v.Length() == 3 || v.Length() == 4) return v.Color();
            v.Fail("expected two, three or four numbers");
        default: v.Fail("expected a number, true/false, a text or a list of numbers");
    }
}

void SetProperties(Widget& w, const Engine::PropertyValue& props) {
    if (!props.IsObject()) props.Fail("expected an object of widget properties");
    for (const std::string& key : props.Keys()) {
        const Engine::PropertyValue value = props.Field(key);
        // Keys are applied one after another, so those set before a failing key keep their new
        // values.
        if (!w.SetProperty(key, ToWidgetValue(value)))
            value.Fail(std::string(w.TypeName()) + " has no property \"" + key + "\" taking this value");
    }
}

void WidgetField(GameObject& object, const Engine::PropertyValue& v) {
    if (!v.IsObject()) v.Fail("expected { \"type\": ..., \"properties\": { ... } }");
    Widget* w = WidgetNode::Of(object);
    if (auto type = v.OptionalField("type")) {
        // A widget that came with the template cannot change its type; naming the same type again
        // is accepted and goes on to the properties.
        if (w && w->TypeName() != type->String())
            type->Fail("the template's widget is a " + std::string(w->TypeName()));
        if (!w) {
            try {
                w = &CreateWidgetFor(object, type->String());
            } catch (const std::runtime_error& e) {
                // Reports the error on the "type" value, which the plain runtime_error knows
                // nothing about.
                type->Fail(e.what());
            }
        }
    }
    // Reached without a widget only when the node gives no type and its template brought none. The
    // next line relies on Fail not returning.
    if (!w) v.Fail("needs a \"type\"");
    w->SetName(object.Name());
    if (auto props = v.OptionalField("properties")) SetProperties(*w, *props);
}

// Changes widgets of a node made from a template: { "path/below": { properties } },
// "" for the node's own widget.
void SetField(GameObject& object, const Engine::PropertyValue& v) {
    if (!v.IsObject()) v.Fail("expected { \"child/path\": { properties } }");
    for (const std::string& path : v.Keys()) {
        const Engine::PropertyValue props = v.Field(path);
        GameObject* child = path.empty() ? &object : object.FindChild(path);
        Widget* w = child ? WidgetNode::Of(*child) : nullptr;
        // A path that leads nowhere and a child without a widget end in the same error.
        if (!w) props.Fail("no widget \"" + path + "\" below \"" + object.Name() + "\"");
        SetProperties(*w, props);
    }
}

}  // namespace

// Makes the node the root of a widget tree before its children are built:
// "canvas": { "sortingOrder": 10, "referenceResolution": [540, 960], "matchWidthOrHeight": 0.5 }.
void CanvasField(GameObject& object, const Engine::PropertyValue& v) {
    if (!v.IsObject()) v.Fail("expected an object of canvas settings");
    // Reuses the canvas a template or component already gave the object, so settings not listed
    // here keep their values.
    auto& canvas = object.GetComponent<UiCanvas>() ? *object.GetComponent<UiCanvas>() : object.AddComponent<UiCanvas>();
    for (const std::string& key : v.Keys()) {
        const Engine::PropertyValue value = v.Field(key);
        if (key == "sortingOrder") canvas.sortingOrder = value.Integer();
        else if (key == "referenceResolution") canvas.GetCanvas().referenceResolution = value.Vec2();
        else if (key == "matchWidthOrHeight") canvas.GetCanvas().matchWidthOrHeight = value.Number();
        else value.Fail("a canvas has no setting \"" + key + "\"");
    }
}

void RegisterWidgetNodes(ComponentFactory& factory) {
    factory.AddNodeField("canvas", &CanvasField);
    factory.AddNodeField("widget", &WidgetField);
    factory.AddNodeField("set", &SetField);
    // Skipped if the factory already knows the name. These properties match the keys of
    // CanvasField, so a new setting belongs in both places.
    if (!factory.Has("UiCanvas"))
        factory.Register<UiCanvas>("UiCanvas")
            .Property("referenceResolution",
                      [](UiCanvas& c, const Engine::PropertyValue& v) { c.GetCanvas().referenceResolution = v.Vec2(); })
            .Property("matchWidthOrHeight",
                      [](UiCanvas& c, const Engine::PropertyValue& v) { c.GetCanvas().matchWidthOrHeight = v.Number(); })
            .Property("sortingOrder", [](UiCanvas& c, const Engine::PropertyValue& v) { c.sortingOrder = v.Integer(); });
}

}  // namespace Engine::Ui
