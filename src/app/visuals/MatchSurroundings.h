#pragma once
// What the match scene gets beside the board and the darts when it is drawn:
// the light, the animated red background behind the board and the text
// readout of the match.
namespace Engine {
class Scene;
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

Surroundings AddMatchSurroundings(Engine::Scene& scene, GameController& controller, MatchClock* clock);

}  // namespace Darts::Visuals
