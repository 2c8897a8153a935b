#pragma once
// Every widget tree the player sees at once: the enabled canvases of the scene,
// searched from the one drawn on top down, so a name finds what a finger would.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Scene;
}
namespace Engine::Ui {
class UiCanvas;
class Widget;
}  // namespace Engine::Ui

namespace Darts::App {

// Enabled canvases of `scene`, the one drawn on top first. Borrowed from the scene:
// valid until the next frame destroys objects.
std::vector<Engine::Ui::UiCanvas*> CanvasesTopFirst(const Engine::Scene& scene);

// The widget the automation helpers find (Engine::Ui::FindInteractable / FindVisible)
// in the topmost canvas that has one; null when none has. Borrowed like the canvases.
Engine::Ui::Widget* FindInteractableOnScreen(const Engine::Scene& scene, std::string_view nameOrPath);
Engine::Ui::Widget* FindVisibleOnScreen(const Engine::Scene& scene, std::string_view nameOrPath);

// What is on screen as JSON: an array of the canvases drawn, bottom first, each
// {"canvas", "sortingOrder", "root"} with the root's visible tree (rects in screen
// pixels, origin bottom-left).
std::string DumpScreen(const Engine::Scene& scene);

}  // namespace Darts::App
