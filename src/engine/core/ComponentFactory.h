#pragma once
// Makes components by type name and sets their properties by name, for the
// scene documents. Each type is registered once with the fields a document
// may set; an unknown type or property is an error that names it.
//
//   factory.Register<Camera>("Camera")
//       .Property("orthographic", &Camera::orthographic)
//       .Property("backgroundColor", &Camera::backgroundColor);
//
// Main thread only; the factory must outlive every template registered from it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PropertyValue.h"

namespace Engine {

// Reads a document value into a field of the matching type.
inline void ReadProperty(const PropertyValue& v, float& out) { out = v.Number(); }
inline void ReadProperty(const PropertyValue& v, int& out) { out = v.Integer(); }
inline void ReadProperty(const PropertyValue& v, bool& out) { out = v.Boolean(); }
inline void ReadProperty(const PropertyValue& v, std::string& out) { out = v.String(); }
inline void ReadProperty(const PropertyValue& v, glm::vec2& out) { out = v.Vec2(); }
inline void ReadProperty(const PropertyValue& v, glm::vec3& out) { out = v.Vec3(); }
inline void ReadProperty(const PropertyValue& v, glm::vec4& out) { out = v.Color(); }
inline void ReadProperty(const PropertyValue& v, std::vector<std::string>& out) { out = v.Strings(); }

template <class T>
void ReadProperty(const PropertyValue& v, Ref<T>& out) {
    GameObject& object = v.Reference();
    if constexpr (std::is_same_v<T, GameObject>) {
        out = &object;
    } else {
        T* c = object.GetComponent<T>();
        if (!c) v.Fail("\"" + object.Name() + "\" has no component of the kind this property needs");
        out = c;
    }
}

template <class T>
void ReadProperty(const PropertyValue& v, std::vector<Ref<T>>& out) {
    out.clear();
    for (GameObject* object : v.References()) {
        if constexpr (std::is_same_v<T, GameObject>) {
            out.emplace_back(object);
        } else {
            T* c = object->GetComponent<T>();
            if (!c) v.Fail("\"" + object->Name() + "\" has no component of the kind this property needs");
            out.emplace_back(c);
        }
    }
}

class ComponentFactory {
public:
    using Creator = std::function<Component&(GameObject&)>;
    using Setter = std::function<void(Component&, const PropertyValue&)>;
    // Makes one shared resource (a material) from its document entry `name`.
    using ResourceMaker = std::function<std::shared_ptr<void>(const std::string& name, const PropertyValue&)>;

    template <class T>
    class TypeBuilder {
    public:
        TypeBuilder(ComponentFactory& factory, std::string type) : factory_(factory), type_(std::move(type)) {}

        // A field set from the document value of the same type.
        template <class M>
        TypeBuilder& Property(const std::string& name, M T::*member) {
            factory_.AddSetter(type_, name, [member](Component& c, const PropertyValue& v) {
                ReadProperty(v, static_cast<T&>(c).*member);
            });
            return *this;
        }
        // A property that needs its own code (a material, a setter call).
        TypeBuilder& Property(const std::string& name, std::function<void(T&, const PropertyValue&)> set) {
            factory_.AddSetter(type_, name, [set = std::move(set)](Component& c, const PropertyValue& v) {
                set(static_cast<T&>(c), v);
            });
            return *this;
        }

    private:
        ComponentFactory& factory_;
        std::string type_;
    };

    // Registers type `name`, made by AddComponent<T>() on the node's object.
    template <class T>
    TypeBuilder<T> Register(const std::string& name) {
        AddType(name, [](GameObject& o) -> Component& { return o.AddComponent<T>(); });
        return TypeBuilder<T>(*this, name);
    }

    void RegisterResource(const std::string& kind, ResourceMaker maker) { resources_[kind] = std::move(maker); }

    // A field of a node beside "components" (a widget of the interface), handled by
    // `handler` right after the node's object is made and before its own children are.
    using NodeField = std::function<void(GameObject&, const PropertyValue&)>;
    void AddNodeField(const std::string& key, NodeField handler);
    const std::vector<std::pair<std::string, NodeField>>& NodeFields() const { return nodeFields_; }

    bool Has(const std::string& type) const { return types_.count(type) > 0; }
    // Throws SceneDocumentError ("unknown component type") with `where` in front.
    Component& Create(const std::string& type, GameObject& object, const std::string& where) const;
    // Throws SceneDocumentError when the type has no such property.
    void Set(const std::string& type, Component& component, const std::string& property,
             const PropertyValue& value) const;
    const ResourceMaker* FindResourceMaker(const std::string& kind) const;

private:
    struct Type {
        Creator create;
        std::map<std::string, Setter> setters;
    };
    void AddType(const std::string& name, Creator create);
    void AddSetter(const std::string& type, const std::string& property, Setter setter);

    std::map<std::string, Type> types_;
    std::map<std::string, ResourceMaker> resources_;
    std::vector<std::pair<std::string, NodeField>> nodeFields_;
};

}  // namespace Engine
