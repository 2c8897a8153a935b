#pragma once
// A plain text readout of the running match, drawn over the board until the
// real HUD takes over: total, points of the round so far, the clock, the rule
// of the dart in hand with its bonus, and the round and dart counters.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/CanvasRenderer.h"
#include "rules/RuleDraw.h"

namespace Darts {

class GameController;
class MatchClock;

class MatchReadout : public Engine::CanvasRenderer {
public:
    Engine::Ref<GameController> controller;
    Engine::Ref<MatchClock> clock;

    // "TRIPLE 20", "OUTER SINGLE 5", "BULLSEYE", ... (face values, not segment indices).
    static std::string RuleText(const RuleInfo& rule);
    static std::string ClockText(int secondsLeft);

    void DrawCanvas(Engine::QuadBatcher& batch, int screenWidth, int screenHeight) override;
};

}  // namespace Darts
