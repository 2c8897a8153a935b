/*
 * Turns a widget tree into JSON, finds widgets by path suffix and plays touches into a headless
 * runtime. TapWidget chains these steps: search, centre of the match, then a touch at that point.
 * Rectangles and centres come from the last layout, so the tree must have been laid out before
 * they mean anything.
 */
#include "engine/ui/UiAutomation.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/HeadlessRuntime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widget.h"

namespace Engine::Ui {

namespace {
// The root is dumped even when it is not visible, with "visible" false; below it, invisible
// widgets are dropped together with their subtrees. "text" and "children" are left out when empty,
// so readers must not expect those keys.
nlohmann::json Dump(const Widget& w) {
    nlohmann::json j;
    const Rect r = w.ScreenRect();
    j["name"] = w.Name();
    j["type"] = std::string(w.TypeName());
    j["path"] = w.Path();
    j["rect"] = {r.x, r.y, r.width, r.height};
    const std::string text = w.DisplayText();
    if (!text.empty()) j["text"] = text;
    j["interactable"] = w.IsInteractive() && w.EffectiveInteractable() && w.EffectiveBlocksPointer();
    j["visible"] = IsVisible(w);
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& c : w.Children())
        if (IsVisible(*c)) kids.push_back(Dump(*c));
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
}

bool PathEndsWith(const Widget& w, std::string_view suffix) {
    const std::string path = w.Path();
    if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // Whole names only: "close" matches "window/close", not "window/enclose".
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

void Search(const Widget& w, std::string_view suffix, bool interactive, Widget*& found) {
    // Prunes the whole subtree, as children of a hidden or fully transparent widget cannot be seen
    // either.
    if (!w.active || w.EffectiveAlpha() <= 0) return;
    // A match does not stop the walk. Later matches overwrite earlier ones, and since DrawTree
    // draws in this same order, the last one found is the topmost.
    if (PathEndsWith(w, suffix) &&
        (!interactive || (w.IsInteractive() && w.EffectiveInteractable() && w.EffectiveBlocksPointer())))
        found = const_cast<Widget*>(&w);
    for (const auto& c : w.Children()) Search(*c, suffix, interactive, found);
}
}  // namespace

std::string DumpTree(const Widget& root) { return Dump(root).dump(2); }

Widget* FindInteractable(const Widget& root, std::string_view nameOrPath) {
    Widget* found = nullptr;
    Search(root, nameOrPath, true, found);
    return found;
}

Widget* FindVisible(const Widget& root, std::string_view nameOrPath) {
    Widget* found = nullptr;
    Search(root, nameOrPath, false, found);
    return found;
}

// Maps the local centre through the full transform, so it also holds for rotated and scaled
// widgets.
glm::vec2 ScreenCenter(const Widget& w) { return w.ToScreen().Apply(w.Size() * 0.5f); }

bool TapWidget(HeadlessRuntime& runtime, const Widget& root, std::string_view nameOrPath, std::string* error) {
    Widget* w = FindInteractable(root, nameOrPath);
    if (!w) {
        if (error) *error = "no visible, interactable widget named " + std::string(nameOrPath);
        return false;
    }
    TapAt(runtime, ScreenCenter(*w));
    return true;
}

void TapAt(HeadlessRuntime& runtime, glm::vec2 screen) {
    runtime.TouchDown(screen);
    runtime.TouchUp(screen);
    runtime.Step();
}

void DragAlong(HeadlessRuntime& runtime, glm::vec2 from, glm::vec2 to, float seconds, float frameTime) {
    runtime.TouchDown(from);
    runtime.Step(frameTime);
    // Rounds, so a float quotient just under 30 still gives 30 moves for half a second at 60
    // frames per second. The press and the lift add a frame each, making 32. A zero duration still
    // makes one move, straight to the end.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / frameTime)));
    for (int i = 1; i <= steps; ++i) {
        runtime.TouchMove(from + (to - from) * (static_cast<float>(i) / steps));
        runtime.Step(frameTime);
    }
    runtime.TouchUp(to);
    runtime.Step(frameTime);
}

}  // namespace Engine::Ui
