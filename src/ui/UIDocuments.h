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

}  // namespace Darts
