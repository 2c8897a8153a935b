/*
 * Looks up widgets and prints their trees across the enabled canvases of a scene. CanvasesTopFirst
 * sets the order for all of it: both finders return the first match, so when two canvases hold a
 * fitting widget the upper one wins, and DumpScreen reverses the order to list canvases from
 * bottom to top.
 */
#include "app/automation/UiSurface.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiCanvas.h"

namespace Darts::App {

using Engine::Ui::UiCanvas;
using Engine::Ui::Widget;

std::vector<UiCanvas*> CanvasesTopFirst(const Engine::Scene& scene) {
    std::vector<UiCanvas*> canvases;
    for (UiCanvas* c : scene.FindObjectsOfType<UiCanvas>())
        if (c->Enabled()) canvases.push_back(c);
    // Drawn in ascending sorting order, later objects over earlier ones of the same order.
    std::reverse(canvases.begin(), canvases.end());
    // Stability matters, as it keeps the reversed order among equals. Canvases found as A, B, C
    // with orders 0, 5, 0 are reversed to C, B, A and sorted to B, C, A.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortingOrder > b->sortingOrder; });
    return canvases;
}

Widget* FindInteractableOnScreen(const Engine::Scene& scene, std::string_view nameOrPath) {
    for (UiCanvas* c : CanvasesTopFirst(scene))
        if (Widget* w = Engine::Ui::FindInteractable(c->GetCanvas().Root(), nameOrPath)) return w;
    return nullptr;
}

Widget* FindVisibleOnScreen(const Engine::Scene& scene, std::string_view nameOrPath) {
    for (UiCanvas* c : CanvasesTopFirst(scene))
        if (Widget* w = Engine::Ui::FindVisible(c->GetCanvas().Root(), nameOrPath)) return w;
    return nullptr;
}

std::string DumpScreen(const Engine::Scene& scene) {
    auto canvases = CanvasesTopFirst(scene);
    std::reverse(canvases.begin(), canvases.end());
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (UiCanvas* c : canvases) {
        nlohmann::ordered_json entry;
        entry["canvas"] = c->gameObject().Name();
        entry["sortingOrder"] = c->sortingOrder;
        // DumpTree returns JSON as text; parsing it nests the tree as a value instead of one long
        // escaped string.
        entry["root"] = nlohmann::ordered_json::parse(Engine::Ui::DumpTree(c->GetCanvas().Root()));
        out.push_back(std::move(entry));
    }
    return out.dump(2);
}

}  // namespace Darts::App
