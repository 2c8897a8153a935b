#pragma once
// One property value of a scene document, read as the type its component
// field has. A value that is not of that type, a missing field of an object
// value or a reference to a node that does not exist throws a
// SceneDocumentError naming the file, the node path and the property.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class GameObject;

class SceneDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Detail {
struct BuildContext;
}

class PropertyValue {
public:
    // `json` is a borrowed nlohmann::json node and `context` the build it
    // belongs to; both outlive the value (it is only handed to setters).
    PropertyValue(const void* json, const Detail::BuildContext& context, std::string where)
        : json_(json), context_(&context), where_(std::move(where)) {}

    float Number() const;
    int Integer() const;
    bool Boolean() const;
    std::string String() const;
    glm::vec2 Vec2() const;
    glm::vec3 Vec3() const;
    glm::vec4 Color() const;  // [r, g, b] or [r, g, b, a], 0..1
    std::vector<std::string> Strings() const;

    // What the document holds here, for setters that take more than one kind.
    enum class Kind { NUMBER, BOOLEAN, TEXT, LIST, OBJECT, NONE };
    Kind GetKind() const;
    // A list value's length and its elements (0 and a failure for anything else).
    std::size_t Length() const;
    PropertyValue Element(std::size_t index) const;

    // A node of the same build by its path ("Board/BoardTopLeft"): the first
    // name is a top-level node, the rest are children.
    GameObject& Reference() const;
    std::vector<GameObject*> References() const;

    // An object value's field; Field throws when it is absent.
    bool IsObject() const;
    bool Has(const std::string& name) const;
    std::vector<std::string> Keys() const;  // an object value's field names
    PropertyValue Field(const std::string& name) const;
    std::optional<PropertyValue> OptionalField(const std::string& name) const;

    // A shared resource of this build by name, from the document's section
    // `kind` ("materials"), made once per build by the factory's maker.
    std::shared_ptr<void> Resource(const std::string& kind) const;
    template <class T>
    std::shared_ptr<T> Resource(const std::string& kind) const {
        return std::static_pointer_cast<T>(Resource(kind));
    }

    // Throws a SceneDocumentError about this value.
    [[noreturn]] void Fail(const std::string& message) const;
    const std::string& Where() const { return where_; }

private:
    const void* json_;
    const Detail::BuildContext* context_;
    std::string where_;  // "file: node path: property"
};

}  // namespace Engine
