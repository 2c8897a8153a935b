#pragma once
// Scenes and templates as data: a JSON document of nodes, each with a name,
// an optional template to start from, a transform, components made by type
// name with their properties set by name, and children.
//
//   { "materials": { "Board": { ... } },            shared by name within one build
//     "values":    { "boardRadius": 0.23 },         numbers a behaviour reads by name
//     "nodes":     [ node, ... ],                   the scene's top-level objects
//     "templates": { "Dart": node, ... } }          built by name, each with its own materials
//
//   node = { "name": "Board", "template": "Dart", "active": true,
//            "transform": { "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z] },
//            "components": [ { "type": "Board", "properties": { "radius3": [0.099, 0.107] } } ],
//            "children": [ node, ... ] }
//
// Positions are world units (local to the parent), rotations Euler degrees.
// References between nodes are paths from a top-level node ("Board/BoardTopLeft")
// and are resolved once the whole tree exists; every component wakes only
// after that, so Awake finds its children and its references in place.
// Errors name the file, the node path and the property. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentFactory.h"
#include "engine/core/PropertyValue.h"

namespace Engine {

class Resources;
class Scene;
class TemplateRegistry;
class Transform;

class SceneDocument {
public:
    // Called on each top-level object of a build once its tree and references
    // are in place and before any of its components wakes (a renderer adds
    // its meshes here).
    using BeforeWake = std::function<void(GameObject& root)>;

    // Throws SceneDocumentError (with `file` in the text) when `text` is not a valid document.
    static SceneDocument Parse(const std::string& text, const std::string& file);
    // The resource `name` of the app's assets; throws SceneDocumentError when it is missing.
    static SceneDocument Load(const Resources& resources, const std::string& name);

    const std::string& File() const;

    // Builds the document's nodes into `scene`; returns the top-level objects in
    // document order. `factory` and `templates` are borrowed for the call.
    // With `only`, just the top-level nodes of those names (and their children).
    std::vector<GameObject*> Build(Scene& scene, const ComponentFactory& factory, const TemplateRegistry* templates,
                                   const BeforeWake& beforeWake = {}, const std::vector<std::string>& only = {}) const;
    // Builds template `name` under `parent` (null: at the top level).
    GameObject& Instantiate(const std::string& name, Scene& scene, Transform* parent, const ComponentFactory& factory,
                            const TemplateRegistry* templates, const BeforeWake& beforeWake = {}) const;
    bool HasTemplate(const std::string& name) const;
    std::vector<std::string> TemplateNames() const;

    // Registers every template of the document in `registry`, built with
    // `factory` (shared: the registry's builders keep it and this document alive).
    void RegisterTemplates(TemplateRegistry& registry, std::shared_ptr<const ComponentFactory> factory,
                           const BeforeWake& beforeWake = {}) const;

    // A number of the "values" section; throws naming the file and the key when absent.
    float Value(const std::string& key) const;

private:
    struct Data;
    explicit SceneDocument(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
};

}  // namespace Engine
