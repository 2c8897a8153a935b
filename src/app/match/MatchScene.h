#pragma once
// Builds the match scene from its document (assets: scenes/match.json):
// camera, board with its highlight fields, the dart template, the match
// controller at the throwing plane with its hit presentation, and the stage.
// Every number and name of the scene's content is in the document; the names
// that behaviour looks for are in MatchSceneNames.h.
#include <string>
#include <vector>

#include "app/match/MatchSceneNames.h"
#include "engine/core/SceneDocument.h"
#include "game/GameController.h"
#include "game/MatchPorts.h"
#include "game/Stage.h"

namespace Engine {
class Camera;
class Runtime;
}  // namespace Engine

namespace Darts {

inline constexpr const char* MATCH_SCENE_DOCUMENT = "scenes/match.json";

struct MatchScene {
    Engine::Camera* camera = nullptr;
    Board* board = nullptr;
    GameController* controller = nullptr;
    Stage* stage = nullptr;
    // Holds the controller's ports; the match's services must outlive it.
    Engine::Rx::Subscription portsBinding;
};

// The match document from the runtime's assets; throws Engine::SceneDocumentError when missing or malformed.
Engine::SceneDocument LoadMatchDocument(Engine::Runtime& runtime);

// The whole match scene of `document` in `runtime`, wired to `ports` (all
// required; borrowed, they must outlive the scene). The controller is in TITLE
// after the first frame; start a match with SetRuleGenerator and BeginMatch.
// Registers the document's templates (the dart) in the runtime's registry.
MatchScene BuildMatchScene(Engine::Runtime& runtime, const Engine::SceneDocument& document, const MatchPorts& ports,
                           const MatchSceneDressing& dressing = {});
// The same with the document from the runtime's assets.
MatchScene BuildMatchScene(Engine::Runtime& runtime, const MatchPorts& ports, const MatchSceneDressing& dressing = {});

// Only the camera and the board, with the dart template registered (pictures of the board alone).
MatchScene BuildMatchBoard(Engine::Runtime& runtime, const MatchSceneDressing& dressing = {});

}  // namespace Darts
