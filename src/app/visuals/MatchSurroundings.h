#pragma once
// What the match scene gets beside the board and the darts when it is drawn:
// the light and the animated red background behind the board (the HUD is
// ui/hud/IngameUI).
namespace Engine {
class Scene;
class SceneDocument;
}

namespace Darts {
class GameController;
class RedBackground;
}  // namespace Darts

namespace Darts::Visuals {

struct Surroundings {
    RedBackground* background = nullptr;
};

// The light comes from the template "Light" of the match `document` (borrowed
// for the call); throws Engine::SceneDocumentError when it is missing.
Surroundings AddMatchSurroundings(Engine::Scene& scene, const Engine::SceneDocument& document,
                                  GameController& controller);

}  // namespace Darts::Visuals
