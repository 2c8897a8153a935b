#pragma once
// Screens as data: every view and window is a template in a scene document
// under "ui/" of the assets (one file per screen or window). This registers
// the screens' component types, makes the templates known to the runtime,
// and builds the UI root (the canvas, the safe area, the screens, the modal
// layer and the fader) into the scene. Main thread.
#include <string>

namespace Engine {
class ComponentFactory;
class GameObject;
class Runtime;
class Transform;
namespace Ui {
class UiCanvas;
class Widget;
}  // namespace Ui
}  // namespace Engine

namespace Darts {

// The widget node fields, the canvas and every screen behaviour by type name.
void RegisterUIComponents(Engine::ComponentFactory& factory);

// Registers the templates of every document in `folder` (a resource folder,
// "ui") with the runtime, then builds the nodes of `rootDocument` into its
// scene and returns the first top-level object (the UI root). Throws
// Engine::SceneDocumentError naming the file and node when a document is broken.
Engine::GameObject& BuildUIRoot(Engine::Runtime& runtime, const std::string& folder = "ui",
                                const std::string& rootDocument = "ui/UIRoot.json");

// Builds template `name` under `parent` (borrowed for the call), first
// registering the templates of `document` ("ui/Hud.json") with the runtime
// when it does not know `name` yet (a match built without the UI root).
// Returns the new object, owned by the runtime's scene. Throws
// Engine::SceneDocumentError when the document is broken or lacks the template.
Engine::GameObject& InstantiateUITemplate(Engine::Runtime& runtime, const std::string& document, const std::string& name,
                                          Engine::Transform& parent);

// The widget of `object`, a node just built under the object of `canvas`,
// moved from the canvas root into its safe area (where the HUD and the panels
// stay clear of notches) and stretched over it. Borrowed from the canvas's
// tree; throws Engine::SceneDocumentError when `object` has no widget there.
Engine::Ui::Widget& MoveIntoSafeArea(Engine::Ui::UiCanvas& canvas, Engine::GameObject& object);

}  // namespace Darts
