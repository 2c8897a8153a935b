#pragma once
// The component types a match scene document may use, by the names it uses
// for them: the engine's cameras, renderers and colliders, and the game's
// board, darts, match controller, stage and hit presentation. Materials are
// the document's "materials": { "shader", "color" ("_BaseColor"),
// "transparent", "renderQueue", "floats": { name: value } }.
#include <memory>

#include "engine/core/ComponentFactory.h"

namespace Darts {

std::shared_ptr<Engine::ComponentFactory> MakeMatchComponentFactory();

}  // namespace Darts
