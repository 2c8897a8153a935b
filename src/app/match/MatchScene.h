#pragma once
// Builds the match scene: camera, board with its highlight fields, the dart
// template, the match controller at the throwing plane and the stage layout.
// Names are in MatchSceneNames.h, numbers in MatchLayout.h.
#include "app/match/MatchSceneNames.h"
#include "game/GameController.h"
#include "game/MatchPorts.h"
#include "game/Stage.h"

namespace Engine {
class Camera;
class Runtime;
}  // namespace Engine

namespace Darts {

struct MatchScene {
    Engine::Camera* camera = nullptr;
    Board* board = nullptr;
    GameController* controller = nullptr;
    Stage* stage = nullptr;
};

// The camera, looking along +z at the board.
Engine::Camera& BuildMatchCamera(Engine::Scene& scene);
// The board tree; `dressing.dressBoard` runs before the board clones its fields.
Board& BuildBoard(Engine::Scene& scene, const MatchSceneDressing& dressing);
// Registers the dart template (DART_TEMPLATE); `dressing.dressDart` runs on every dart built.
void RegisterDartTemplate(Engine::TemplateRegistry& templates, const MatchSceneDressing& dressing);
// The whole match scene in `runtime`, wired to `ports` (all required). The
// controller is in TITLE after the first frame; start a match with
// SetRuleGenerator and BeginMatch.
MatchScene BuildMatchScene(Engine::Runtime& runtime, const MatchPorts& ports, const MatchSceneDressing& dressing = {});

}  // namespace Darts
