/*
 * Turns a JSON scene document into objects of a Scene. Parse checks the outer shape and keeps the
 * JSON; Build and Instantiate then set up a BuildContext and a Builder for one build. The Builder
 * works in a fixed order: Node creates objects and components under inactive roots, SetProperties
 * hands the JSON values to the factory's setters, and Wake activates the roots. Setters read their
 * values through PropertyValue, which checks types and finds nodes and shared resources through
 * the same context. If a step throws, the roots listed so far are torn down and the exception goes
 * on to the caller.
 */
#include "engine/core/SceneDocument.h"

#include <algorithm>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

namespace Engine {

using Json = nlohmann::json;

// PropertyValue and PendingComponent keep raw pointers into this JSON, so it must stay unchanged
// and alive during a build.
struct SceneDocument::Data {
    std::string file;
    Json json;
};

namespace Detail {

// Everything one build (a scene or one template instance) shares.
struct BuildContext {
    // The references are borrowed from the caller of Build or Instantiate, so a context must not
    // outlive that call.
    const std::string& file;
    const Json& document;
    const ComponentFactory& factory;
    // Null when the caller has no registry; templates then come from the document alone.
    const TemplateRegistry* templates;
    Scene& scene;
    // Each top-level object once, in the order built. Wake and Discard walk this list.
    std::vector<GameObject*> roots;
    // Names a reference may start with: each top-level node's own, and for one
    // built from a template of the document also the template's root name.
    std::vector<std::pair<std::string, GameObject*>> rootNames;
    // Keyed by section and entry name. It is mutable because values see the context as const, yet
    // Resource fills this cache.
    mutable std::map<std::pair<std::string, std::string>, std::shared_ptr<void>> resources;
};

}  // namespace Detail

namespace {

using Detail::BuildContext;

// PropertyValue stores its node as a void pointer. The cast is valid only because each one was
// made from the address of a Json.
const Json& J(const void* p) { return *static_cast<const Json*>(p); }

[[noreturn]] void Throw(const std::string& where, const std::string& message) {
    throw SceneDocumentError(where + ": " + message);
}

std::string Describe(const Json& j) {
    std::string text = j.dump();
    // Keeps messages short: a dump of 41 or more bytes is cut to 37 and three dots, 40 in all.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// A number, or "$name" / "-$name" for a number of the document's "values":
// one source for a number that several properties share.
std::optional<float> NumberOf(const Json& j, const Json& document) {
    if (j.is_number()) return j.get<float>();
    if (!j.is_string()) return std::nullopt;
    std::string_view text = j.get_ref<const std::string&>();
    float sign = 1.0f;
    // With gap = 2 in "values", "-$gap" sets the sign to -1, leaves "$gap", looks up "gap" and
    // gives -2. A lone "-" or "$" is too short to name anything and is no number.
    if (text.size() > 1 && text[0] == '-') {
        sign = -1.0f;
        text.remove_prefix(1);
    }
    if (text.size() < 2 || text[0] != '$') return std::nullopt;
    auto values = document.find("values");
    if (values == document.end()) return std::nullopt;
    auto v = values->find(std::string(text.substr(1)));
    // References are not followed further: an entry that is itself a text such as "$other" gives
    // no number. The caller reports the failure, since it knows the property.
    if (v == values->end() || !v->is_number()) return std::nullopt;
    return sign * v->get<float>();
}

}  // namespace

// --- PropertyValue -----------------------------------------------------------

void PropertyValue::Fail(const std::string& message) const { Throw(where_, message); }

float PropertyValue::Number() const {
    const Json& j = J(json_);
    const std::optional<float> n = NumberOf(j, context_->document);
    if (!n) Fail("expected a number or a \"$value\" of the document, got " + Describe(j));
    return *n;
}

int PropertyValue::Integer() const {
    const Json& j = J(json_);
    // A number written as 2.0 is stored as floating point and is refused, and so is a "$name".
    if (!j.is_number_integer()) Fail("expected a whole number, got " + Describe(j));
    return j.get<int>();
}

bool PropertyValue::Boolean() const {
    const Json& j = J(json_);
    if (!j.is_boolean()) Fail("expected true or false, got " + Describe(j));
    return j.get<bool>();
}

std::string PropertyValue::String() const {
    const Json& j = J(json_);
    if (!j.is_string()) Fail("expected a text, got " + Describe(j));
    return j.get<std::string>();
}

namespace {
template <int N>
glm::vec<N, float> Vector(const PropertyValue& v, const Json& j, const Json& document, int minSize, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) < minSize || static_cast<int>(j.size()) > N)
        v.Fail(std::string("expected ") + what + ", got " + Describe(j));
    // Starting from ones fills what a shorter list leaves out: the colour [0.2, 0.4, 0.6] gets
    // alpha 1. Vec2 and Vec3 ask for their full length, so there each component is overwritten.
    glm::vec<N, float> out(1.0f);
    for (int i = 0; i < static_cast<int>(j.size()); ++i) {
        const std::optional<float> n = NumberOf(j[static_cast<std::size_t>(i)], document);
        if (!n) v.Fail(std::string("expected ") + what + ", got " + Describe(j));
        out[i] = *n;
    }
    return out;
}
}  // namespace

glm::vec2 PropertyValue::Vec2() const { return Vector<2>(*this, J(json_), context_->document, 2, "[x, y]"); }
glm::vec3 PropertyValue::Vec3() const { return Vector<3>(*this, J(json_), context_->document, 3, "[x, y, z]"); }
glm::vec4 PropertyValue::Color() const {
    return Vector<4>(*this, J(json_), context_->document, 3, "a colour [r, g, b] or [r, g, b, a]");
}

std::vector<std::string> PropertyValue::Strings() const {
    const Json& j = J(json_);
    if (!j.is_array()) Fail("expected a list of texts, got " + Describe(j));
    std::vector<std::string> out;
    for (const Json& e : j) {
        if (!e.is_string()) Fail("expected a list of texts, got " + Describe(j));
        out.push_back(e.get<std::string>());
    }
    return out;
}

// Splits the path at its first slash: "Board/BoardTopLeft" looks for a top-level "Board", then for
// the child "BoardTopLeft" in it. Only nodes of the current build are known, so one that Build's
// filter left out cannot be referenced. A node field handler runs while the tree is still growing
// and finds only what was created before it.
GameObject& PropertyValue::Reference() const {
    const std::string path = String();
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& [name, root] : context_->rootNames) {
        if (name != head) continue;
        if (slash == std::string::npos) return *root;
        // Several roots can share a name, so a root without this child does not end the search.
        if (GameObject* child = root->FindChild(std::string_view(path).substr(slash + 1))) return *child;
    }
    Fail("no node \"" + path + "\"");
}

std::vector<GameObject*> PropertyValue::References() const {
    const Json& j = J(json_);
    if (!j.is_array()) Fail("expected a list of node paths, got " + Describe(j));
    std::vector<GameObject*> out;
    // Each element is read as a value of its own but keeps the list's location, so an error names
    // the list and the bad path.
    for (std::size_t i = 0; i < j.size(); ++i) out.push_back(&PropertyValue(&j[i], *context_, where_).Reference());
    return out;
}

PropertyValue::Kind PropertyValue::GetKind() const {
    const Json& j = J(json_);
    if (j.is_number()) return Kind::NUMBER;
    if (j.is_boolean()) return Kind::BOOLEAN;
    // A "$name" counts as TEXT here, although Number would accept it.
    if (j.is_string()) return Kind::TEXT;
    if (j.is_array()) return Kind::LIST;
    if (j.is_object()) return Kind::OBJECT;
    // What is left for a parsed document is null.
    return Kind::NONE;
}

std::size_t PropertyValue::Length() const { return J(json_).is_array() ? J(json_).size() : 0; }

PropertyValue PropertyValue::Element(std::size_t index) const {
    const Json& j = J(json_);
    if (!j.is_array() || index >= j.size()) Fail("expected a list with an element " + std::to_string(index));
    // The index is added to the location, so an error in the third element ends in "[2]".
    return PropertyValue(&j[index], *context_, where_ + "[" + std::to_string(index) + "]");
}

bool PropertyValue::IsObject() const { return J(json_).is_object(); }

bool PropertyValue::Has(const std::string& name) const { return IsObject() && J(json_).contains(name); }

std::vector<std::string> PropertyValue::Keys() const {
    std::vector<std::string> keys;
    // The library keeps object keys sorted, so they come in alphabetical order, not in that of the
    // text.
    if (IsObject())
        for (auto it = J(json_).begin(); it != J(json_).end(); ++it) keys.push_back(it.key());
    return keys;
}

PropertyValue PropertyValue::Field(const std::string& name) const {
    if (!IsObject()) Fail("expected an object with \"" + name + "\", got " + Describe(J(json_)));
    const Json& j = J(json_);
    auto it = j.find(name);
    if (it == j.end()) Fail("missing \"" + name + "\"");
    return PropertyValue(&*it, *context_, where_ + "." + name);
}

std::optional<PropertyValue> PropertyValue::OptionalField(const std::string& name) const {
    // A field that holds null is present and gives a value; only an absent one gives nullopt.
    if (!Has(name)) return std::nullopt;
    return Field(name);
}

// The first request for an entry makes it and later ones in the same build get the same pointer.
// Another build has its own context and makes its own.
std::shared_ptr<void> PropertyValue::Resource(const std::string& kind) const {
    const std::string name = String();
    auto key = std::make_pair(kind, name);
    if (auto it = context_->resources.find(key); it != context_->resources.end()) return it->second;
    const ComponentFactory::ResourceMaker* maker = context_->factory.FindResourceMaker(kind);
    if (!maker) Fail("no maker for \"" + kind + "\"");
    auto section = context_->document.find(kind);
    // The entry must be known to exist before the lookup below, because operator[] on a const
    // object has undefined behaviour for a missing key.
    if (section == context_->document.end() || !section->is_object() || !section->contains(name))
        Fail("no entry \"" + name + "\" in \"" + kind + "\"");
    // The location starts anew at the section, so an error inside the entry names the resource and
    // not the property that asked for it.
    const PropertyValue entry(&(*section)[name], *context_, context_->file + ": " + kind + "." + name);
    // The void pointer hides the type. The templated Resource casts it back without a check, so
    // the maker and the setters using this section must agree on it.
    std::shared_ptr<void> made = (*maker)(name, entry);
    // Stored after the maker returned, so one that throws leaves no entry behind.
    context_->resources[key] = made;
    return made;
}

// --- ComponentFactory ----------------------------------------------------------

void ComponentFactory::AddType(const std::string& name, Creator create) { types_[name].create = std::move(create); }

// Creates the type's entry when there is none yet, so setters may be added before their type.
void ComponentFactory::AddSetter(const std::string& type, const std::string& property, Setter setter) {
    types_[type].setters[property] = std::move(setter);
}

Component& ComponentFactory::Create(const std::string& type, GameObject& object, const std::string& where) const {
    auto it = types_.find(type);
    // An entry without a creator exists when only setters were added for the name; it counts as
    // unknown too.
    if (it == types_.end() || !it->second.create) Throw(where, "unknown component type \"" + type + "\"");
    return it->second.create(object);
}

void ComponentFactory::Set(const std::string& type, Component& component, const std::string& property,
                           const PropertyValue& value) const {
    auto it = types_.find(type);
    if (it == types_.end()) value.Fail("unknown component type \"" + type + "\"");
    // An unknown property is an error, so a misspelt name in a document stops the build.
    auto setter = it->second.setters.find(property);
    if (setter == it->second.setters.end()) value.Fail(type + " has no property \"" + property + "\"");
    setter->second(component, value);
}

void ComponentFactory::AddNodeField(const std::string& key, NodeField handler) {
    // Handlers stay in the order they were added, and Node calls them in that order. A key added
    // twice runs both.
    nodeFields_.emplace_back(key, std::move(handler));
}

const ComponentFactory::ResourceMaker* ComponentFactory::FindResourceMaker(const std::string& kind) const {
    auto it = resources_.find(kind);
    return it == resources_.end() ? nullptr : &it->second;
}

// --- SceneDocument -------------------------------------------------------------

namespace {

// A component that exists but has not been given its properties yet. The pointer to the JSON is
// null when the document lists none, and the path serves error messages.
struct PendingComponent {
    Component* component;
    std::string type;
    const Json* properties;
    std::string path;
};

// Gives null both for a document without templates and for an unknown name, which lets Node go on
// to the registry.
const Json* FindTemplate(const Json& document, const std::string& name) {
    auto templates = document.find("templates");
    if (templates == document.end()) return nullptr;
    auto it = templates->find(name);
    return it == templates->end() ? nullptr : &*it;
}

// Holds the state of one build. Callers run Node for each top-level node, then SetProperties, then
// Wake, or Discard after a failure.
class Builder {
public:
    explicit Builder(BuildContext& context) : ctx_(context) {}

    // Creates one node and everything below it, and queues its components' properties. The prefix
    // is the parent's path, empty at the top, so "Left" under "Board" becomes "Board/Left". A top
    // node is held inactive and listed as a root, while others simply hang under their parent.
    GameObject& Node(const Json& node, Transform* parent, const std::string& prefix, bool top) {
        if (!node.is_object()) Throw(ctx_.file + ": " + (prefix.empty() ? "<top>" : prefix), "a node must be an object");
        auto nameIt = node.find("name");
        if (nameIt == node.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
            Throw(ctx_.file + ": " + (prefix.empty() ? "<top>" : prefix), "a node needs a \"name\"");
        const std::string name = nameIt->get<std::string>();
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        const std::string where = ctx_.file + ": " + path;

        GameObject* object = nullptr;
        bool inlined = false;  // built from a template of this document, which listed it already
        if (auto t = node.find("template"); t != node.end()) {
            if (!t->is_string()) Throw(where + ": template", "expected a template name");
            const std::string templateName = t->get<std::string>();
            // A template of the document wins over one of the same name in the registry.
            if (const Json* base = FindTemplate(ctx_.document, templateName)) {
                // The depth drops again only after the whole template is built, its children
                // included. A template that uses itself, directly or in a child, therefore reaches
                // 17 and throws before the stack runs out.
                if (++depth_ > 16) Throw(where + ": template", "templates nest too deep (a loop?)");
                // The template is built as if it stood in this place, with the same parent, prefix
                // and top flag. The rest of this call then works on its object, so this node's
                // transform and active state override the template's, and its children and
                // components are added to those already there.
                object = &Node(*base, parent, prefix, top);
                --depth_;
                inlined = true;
                object->SetName(name);
            } else if (ctx_.templates && ctx_.templates->Has(templateName)) {
                object = ctx_.templates->Instantiate(templateName, ctx_.scene, parent);
                object->SetName(name);
                // An object from the registry has been through its own build and may come back
                // active, so its state is recorded before it is switched off.
                if (top) Deactivate(*object);
            } else {
                Throw(where + ": template", "no template \"" + templateName + "\"");
            }
        } else {
            object = &ctx_.scene.CreateObject(name, parent);
            if (top) Deactivate(*object);
        }
        // An object from a document template was listed by the inner call; listing it again would
        // run beforeWake on it twice. The root is listed before its children are built, so Discard
        // can take it down if one of them fails.
        if (top && !inlined) ctx_.roots.push_back(object);
        // Runs for the inner call as well: a node "Left" made from a template whose root is
        // "Board" can be referenced by both names.
        if (top) ctx_.rootNames.emplace_back(name, object);

        // Extra node fields the factory knows (a widget): the object exists, its children not yet,
        // unless it came from a template, whose children are in place.
        for (const auto& [key, handler] : ctx_.factory.NodeFields())
            if (auto f = node.find(key); f != node.end()) handler(*object, PropertyValue(&*f, ctx_, where + ": " + key));

        if (auto a = node.find("active"); a != node.end()) {
            if (!a->is_boolean()) Throw(where + ": active", "expected true or false");
            if (top) {
                // Only noted, because the root must stay inactive until Wake. The node is handled
                // after its template, so its value replaces the template's.
                wantActive_[object] = a->get<bool>();
            } else {
                // Can be set at once, since the inactive root above keeps the child from becoming
                // active in the hierarchy.
                object->SetActive(a->get<bool>());
            }
        }
        // Comes after the handlers, so the document has the last word over a transform they set.
        if (auto tr = node.find("transform"); tr != node.end()) ApplyTransform(*tr, *object, where + ": transform");

        if (auto kids = node.find("children"); kids != node.end()) {
            if (!kids->is_array()) Throw(where + ": children", "expected a list");
            for (const Json& child : *kids) Node(child, &object->transform(), path, false);
        }
        // Components come after the children, so a component is attached (and updated) after
        // those of its children, as a behaviour that builds on its children expects.
        if (auto comps = node.find("components"); comps != node.end()) {
            if (!comps->is_array()) Throw(where + ": components", "expected a list");
            for (const Json& c : *comps) {
                auto type = c.find("type");
                // For a value that is not an object find returns end, so searching before this
                // check does no harm.
                if (!c.is_object() || type == c.end() || !type->is_string())
                    Throw(where + ": components", "each component needs a \"type\"");
                const std::string typeName = type->get<std::string>();
                // Created without properties; the root is still inactive, so they can be set
                // before the component wakes.
                Component& made = ctx_.factory.Create(typeName, *object, where);
                const Json* props = nullptr;
                if (auto p = c.find("properties"); p != c.end()) {
                    if (!p->is_object()) Throw(where + ": " + typeName, "\"properties\" must be an object");
                    props = &*p;
                }
                // The queue keeps the order of creation, so children's components get their
                // properties before those of their parent.
                pending_.push_back({&made, typeName, props, path});
            }
        }
        return *object;
    }

    // Properties once every object exists, so references find their nodes.
    void SetProperties() {
        for (const PendingComponent& p : pending_) {
            if (!p.properties) continue;
            // The properties come sorted by name, whatever order the document has, so a setter
            // must not count on another one having run before it.
            for (auto it = p.properties->begin(); it != p.properties->end(); ++it) {
                const PropertyValue value(&it.value(), ctx_, ctx_.file + ": " + p.path + ": " + p.type + "." + it.key());
                ctx_.factory.Set(p.type, *p.component, it.key(), value);
            }
        }
    }

    // Activates the roots in the order they were built. An earlier root is already awake when
    // beforeWake is called for a later one.
    void Wake(const SceneDocument::BeforeWake& beforeWake) {
        for (GameObject* root : ctx_.roots) {
            if (beforeWake) beforeWake(*root);
            auto want = wantActive_.find(root);
            // An "active" in the document decides; without one the root returns to the state it
            // had before Deactivate. Each root went through there, so the lookup finds a recorded
            // value.
            const bool active = want == wantActive_.end() ? wasActive_[root] : want->second;
            root->SetActive(active);
        }
    }

    // A build that failed leaves nothing half made in the scene.
    void Discard() {
        // A callback may have destroyed a root already. For the others the teardown includes the
        // children.
        for (GameObject* root : ctx_.roots)
            if (!root->IsDestroyed()) ctx_.scene.DestroyImmediate(*root);
        ctx_.roots.clear();
    }

private:
    void Deactivate(GameObject& object) {
        // Must run just once for each root: a second call would record the false that the first
        // one set, and the root would stay inactive.
        wasActive_[&object] = object.ActiveSelf();
        object.SetActive(false);
    }

    void ApplyTransform(const Json& tr, GameObject& object, const std::string& where) {
        if (!tr.is_object()) Throw(where, "expected an object");
        // Fields that are not listed keep their value, so a node can move its template and leave
        // the rotation and scale as they are.
        for (auto it = tr.begin(); it != tr.end(); ++it) {
            const PropertyValue v(&it.value(), ctx_, where + "." + it.key());
            if (it.key() == "position") {
                object.transform().SetLocalPosition(v.Vec3());
            } else if (it.key() == "rotation") {
                object.transform().SetLocalEulerAngles(v.Vec3());
            } else if (it.key() == "scale") {
                object.transform().SetLocalScale(v.Vec3());
            } else {
                v.Fail("unknown transform field");
            }
        }
    }

    BuildContext& ctx_;
    std::vector<PendingComponent> pending_;
    // State of each root before the build switched it off.
    std::map<GameObject*, bool> wasActive_;
    // State the document asks for, present only for roots with an "active" field.
    std::map<GameObject*, bool> wantActive_;
    // Number of document templates being built inside one another at this moment.
    int depth_ = 0;
};

}  // namespace

SceneDocument SceneDocument::Parse(const std::string& text, const std::string& file) {
    auto data = std::make_shared<Data>();
    data->file = file;
    try {
        data->json = Json::parse(text);
    } catch (const Json::exception& e) {
        // Callers have to handle just one exception type, so the library's is turned into it here.
        throw SceneDocumentError(file + ": not valid JSON: " + e.what());
    }
    const Json& j = data->json;
    if (!j.is_object()) throw SceneDocumentError(file + ": a scene document is a JSON object");
    // The sections may be missing, and a document without "nodes" builds nothing. Those checked
    // here can be searched later without another look at their type; other resource sections are
    // checked in Resource.
    for (const char* key : {"nodes"})
        if (j.contains(key) && !j[key].is_array()) throw SceneDocumentError(file + ": \"" + key + "\" must be a list");
    for (const char* key : {"templates", "values", "materials"})
        if (j.contains(key) && !j[key].is_object())
            throw SceneDocumentError(file + ": \"" + key + "\" must be an object");
    return SceneDocument(std::move(data));
}

SceneDocument SceneDocument::Load(const Resources& resources, const std::string& name) {
    std::optional<std::string> text = resources.LoadText(name);
    if (!text) throw SceneDocumentError(name + ": no such scene document in " + resources.Directory());
    // The resource name serves as the file name in all messages.
    return Parse(*text, name);
}

const std::string& SceneDocument::File() const { return data_->file; }

std::vector<GameObject*> SceneDocument::Build(Scene& scene, const ComponentFactory& factory,
                                              const TemplateRegistry* templates, const BeforeWake& beforeWake,
                                              const std::vector<std::string>& only) const {
    // The values follow the order of the fields in BuildContext; the three empty ones are the
    // roots, their names and the resource cache.
    BuildContext ctx{data_->file, data_->json, factory, templates, scene, {}, {}, {}};
    Builder builder(ctx);
    auto wanted = [&only](const Json& node) {
        // An empty list means every node. With a filter, a node without a usable name is skipped
        // here, whereas without one Node reports it as an error.
        if (only.empty()) return true;
        auto name = node.find("name");
        return name != node.end() && name->is_string() &&
               std::find(only.begin(), only.end(), name->get<std::string>()) != only.end();
    };
    try {
        if (auto nodes = data_->json.find("nodes"); nodes != data_->json.end())
            for (const Json& node : *nodes)
                if (wanted(node)) builder.Node(node, nullptr, "", true);
        // Starts after the last node is built, so a property of the first node can refer to the
        // last one.
        builder.SetProperties();
        builder.Wake(beforeWake);
    } catch (...) {
        // Covers exceptions of any type, also from setters and beforeWake, and passes the original
        // on unchanged.
        builder.Discard();
        throw;
    }
    // The scene owns the objects; these pointers only show which ones are new.
    return ctx.roots;
}

GameObject& SceneDocument::Instantiate(const std::string& name, Scene& scene, Transform* parent,
                                       const ComponentFactory& factory, const TemplateRegistry* templates,
                                       const BeforeWake& beforeWake) const {
    const Json* node = FindTemplate(data_->json, name);
    if (!node) throw SceneDocumentError(data_->file + ": no template \"" + name + "\"");
    BuildContext ctx{data_->file, data_->json, factory, templates, scene, {}, {}, {}};
    Builder builder(ctx);
    try {
        // Built as a top node even under a parent, so it stays inactive until its properties are
        // set. It is the only root of this build, so references inside a template reach nothing
        // outside the instance.
        GameObject& root = builder.Node(*node, parent, "", true);
        builder.SetProperties();
        builder.Wake(beforeWake);
        return root;
    } catch (...) {
        builder.Discard();
        throw;
    }
}

bool SceneDocument::HasTemplate(const std::string& name) const { return FindTemplate(data_->json, name) != nullptr; }

std::vector<std::string> SceneDocument::TemplateNames() const {
    std::vector<std::string> names;
    if (auto t = data_->json.find("templates"); t != data_->json.end())
        for (auto it = t->begin(); it != t->end(); ++it) names.push_back(it.key());
    return names;
}

void SceneDocument::RegisterTemplates(TemplateRegistry& registry, std::shared_ptr<const ComponentFactory> factory,
                                      const BeforeWake& beforeWake) const {
    for (const std::string& name : TemplateNames()) {
        // The closure keeps its own copy of the document handle and a share of the factory, so
        // both last as long as the registration. The registry is held by reference and is searched
        // when an instance is made, so a template may use another one that is registered later.
        registry.Register(name, [doc = *this, name, factory, beforeWake, &registry](Scene& scene, Transform* parent) -> GameObject& {
            return doc.Instantiate(name, scene, parent, *factory, &registry, beforeWake);
        });
    }
}

// Takes the bare name without the "$". Unlike NumberOf it throws when the entry is missing or is
// not a number, because there is no property to report it.
float SceneDocument::Value(const std::string& key) const {
    auto values = data_->json.find("values");
    if (values == data_->json.end() || !values->contains(key))
        throw SceneDocumentError(data_->file + ": values: missing \"" + key + "\"");
    const Json& v = (*values)[key];
    if (!v.is_number()) throw SceneDocumentError(data_->file + ": values." + key + ": expected a number");
    return v.get<float>();
}

}  // namespace Engine
