/*
 * Parses a JSON text and builds the widget tree below its root node, depth first. Build creates
 * each widget through the factory, converts its properties with ToValue and then recurses into the
 * children, passing down the path that errors quote. A throw on the way leaves no partial tree
 * behind, because owning pointers hold what was built so far.
 */
#include "ui/hud/HudDocument.h"

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace Darts {

namespace Ui = Engine::Ui;

namespace {

using Json = nlohmann::json;

// Whole numbers become double too. An array needs exactly 2 or 4 numbers: [0, 1] is a vec2, [0, 1,
// 2] throws.
Ui::PropertyValue ToValue(const Json& v, const std::string& where) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return v.get<std::string>();
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return glm::vec2(v[0].get<float>(), v[1].get<float>());
    if (v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); }))
        return glm::vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
    throw HudDocumentError(where + ": not a bool, number, text or vector of 2 or 4 numbers");
}

std::unique_ptr<Ui::Widget> Build(const Json& node, const std::string& file, const std::string& parentPath) {
    if (!node.is_object()) throw HudDocumentError(file + ": " + parentPath + ": a node must be an object");
    const std::string type = node.value("type", "Widget");
    const std::string name = node.value("name", "");
    // The root has no parent path, so paths start with its own name and grow by one name per
    // level.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    auto widget = Ui::WidgetFactory::Create(type);
    if (!widget) throw HudDocumentError(file + ": " + path + ": unknown widget type \"" + type + "\"");
    widget->SetName(name);
    if (auto it = node.find("properties"); it != node.end()) {
        for (const auto& [key, value] : it->items()) {
            const std::string where = file + ": " + path + ": " + key;
            // A refused property stops the load, so a misspelt name shows up at once instead of
            // being ignored.
            if (!widget->SetProperty(key, ToValue(value, where)))
                throw HudDocumentError(where + ": no such property of " + type + ", or a value of the wrong kind");
        }
    }
    if (auto it = node.find("children"); it != node.end())
        for (const auto& child : *it) widget->AddChild(Build(child, file, path));
    return widget;
}

}  // namespace

std::unique_ptr<Ui::Widget> BuildWidgetTree(const std::string& text, const std::string& file) {
    // With exceptions off, a syntax error gives a discarded value, which the next check turns into
    // an error naming the file.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("root"))
        throw HudDocumentError(file + ": not a widget document (an object with \"root\")");
    return Build(doc["root"], file, "");
}

std::unique_ptr<Ui::Widget> LoadWidgetTree(const Engine::Resources& resources, const std::string& name) {
    auto text = resources.LoadText(name);
    if (!text) throw HudDocumentError("missing widget document \"" + name + "\"");
    return BuildWidgetTree(*text, name);
}

}  // namespace Darts
