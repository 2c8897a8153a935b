#pragma once
// What the match scene gets beside the board and the darts when it is drawn:
// the light, the animated red background behind the board and the text
// readout of the match.
namespace Engine {
class Scene;
class SceneDocument;
}

namespace Darts {
class GameController;
class MatchClock;
class RedBackground;
class MatchReadout;
}  // namespace Darts

namespace Darts::Visuals {

struct Surroundings {
    RedBackground* background = nullptr;
    MatchReadout* readout = nullptr;
};

// The light and the readout come from the templates "Light" and "MatchReadout"
// of the match `document` (borrowed for the call); throws
// Engine::SceneDocumentError when one is missing.
Surroundings AddMatchSurroundings(Engine::Scene& scene, const Engine::SceneDocument& document,
                                  GameController& controller, MatchClock* clock);

}  // namespace Darts::Visuals
