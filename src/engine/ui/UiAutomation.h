#pragma once
// What scripts and tests need to see and drive the interface like a player:
// the visible tree as JSON, widgets found by the end of their path, and
// taps and drags that go through the same input as a finger.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace Engine {
class HeadlessRuntime;
}

namespace Engine::Ui {

class Widget;

// The visible widgets under `root` as JSON: name, type, path, screen rect
// [x, y, w, h] in pixels (bottom-left origin), text, interactable, visible, children.
std::string DumpTree(const Widget& root);

// Returned widgets are borrowed from the tree: valid until removed from it.
// The visible, interactable widget whose path ends in `nameOrPath` ("ok",
// "settings/close"); the topmost one (last drawn) when several match; null when none.
Widget* FindInteractable(const Widget& root, std::string_view nameOrPath);
// Same, for any visible widget (for reading texts).
Widget* FindVisible(const Widget& root, std::string_view nameOrPath);

// Taps the widget FindInteractable finds; false with `error` naming what was
// looked for when there is none.
bool TapWidget(HeadlessRuntime& runtime, const Widget& root, std::string_view nameOrPath, std::string* error = nullptr);

// Centre of the widget on screen, pixels.
glm::vec2 ScreenCenter(const Widget& w);

// A finger down and up at `screen` (pixels), then one frame.
void TapAt(HeadlessRuntime& runtime, glm::vec2 screen);
// A finger pressed at `from`, moved in a straight line to `to` over `seconds`
// (one move per frame of `frameTime` seconds), then lifted; runs those frames.
void DragAlong(HeadlessRuntime& runtime, glm::vec2 from, glm::vec2 to, float seconds, float frameTime = 1.0f / 60.0f);

}  // namespace Engine::Ui
