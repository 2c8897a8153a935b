#pragma once
// A widget tree described as data (assets: data/hud/Hud.json):
//
//   { "root": node }   node = { "type": "Text", "name": "TotalScore",
//                               "properties": { "fontSize": 72, "anchorMin": [0, 1] },
//                               "children": [ node, ... ] }
//
// Types are the widget factory's names, properties the widgets' own names.
// Errors name the file and the node path. Main thread only.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ui/Widget.h"

namespace Engine {
class Resources;
}

namespace Darts {

struct HudDocumentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The tree of `text` (named `file` in errors).
std::unique_ptr<Engine::Ui::Widget> BuildWidgetTree(const std::string& text, const std::string& file);
// The tree of the resource `name`.
std::unique_ptr<Engine::Ui::Widget> LoadWidgetTree(const Engine::Resources& resources, const std::string& name);

// The widget at `path` below `root` of type W; throws naming the path when absent or of another type.
template <class W = Engine::Ui::Widget>
W& Require(const Engine::Ui::Widget& root, const std::string& path) {
    W* w = root.FindAs<W>(path);
    if (!w) throw HudDocumentError("HUD: missing \"" + path + "\" below \"" + root.Name() + "\"");
    return *w;
}

}  // namespace Darts
