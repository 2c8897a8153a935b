#pragma once
// What a landed dart looks and sounds like: the board flashes the field (and
// plays the bull particles), and the hit sounds are chosen from the landing.
// It hears the match controller's landings, so a Bonus Attack dart and a
// real-time one are presented alike.
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/DartLanding.h"

namespace Darts {

class Board;
class GameController;

// The clip names of the hit sounds (scene content).
struct HitSoundSet {
    std::vector<std::string> bonusTarget;       // by rule step, when the rule was met
    std::vector<std::string> hitCenter;         // one of them when the dart completes a perfect round
    std::vector<std::string> sfxBullseye;       // [1] on a bullseye or a triple 20
    std::vector<std::string> hitOutsideScreen;  // one of them when the dart left the screen
    std::string hitTarget;                      // bullseye or any triple
    std::string hitOutside;                     // off the board
    std::string hitRegular;                     // anything else
};

// The clips for one landing, in the order they start. `pickAny` chooses one
// clip of a list (the match's sound randomness).
std::vector<std::string> ChooseHitSounds(const DartLanding& landing, const HitSoundSet& sounds,
                                         const std::function<std::string(const std::vector<std::string>&)>& pickAny);

class HitPresentation : public Engine::Component {
public:
    Engine::Ref<GameController> controller;
    Engine::Ref<Board> board;
    HitSoundSet sounds;

    void Present(const DartLanding& landing);

protected:
    void Start() override;
};

}  // namespace Darts
