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

// Where the readout puts things, in pixels of a reference screen (scaled to
// the real one); set from the match document's "MatchReadout" template.
struct ReadoutLayout {
    glm::vec2 referenceSize{0.0f};
    float barHeight = 0, margin = 0, labelDrop = 0, valueDrop = 0, labelSize = 0, valueSize = 0;
    glm::vec2 clockBoxSize{0.0f};
    float clockBoxDrop = 0, clockBoxRadius = 0, clockSize = 0, clockRaise = 0;
    int clockWarnSeconds = 0;  // from this many seconds left the clock shows in the warning colour
    float ruleHeight = 0, ruleGap = 0, ruleTextSize = 0, rulePadding = 0, ruleTextRaise = 0;
    float counterY = 0, counterSize = 0;
    glm::vec4 labelColor{0.0f}, valueColor{0.0f}, warnColor{0.0f}, barColor{0.0f}, clockBoxColor{0.0f},
        ruleBoxColor{0.0f};
};

class MatchReadout : public Engine::CanvasRenderer {
public:
    Engine::Ref<GameController> controller;
    Engine::Ref<MatchClock> clock;
    ReadoutLayout layout;

    // "TRIPLE 20", "OUTER SINGLE 5", "BULLSEYE", ... (face values, not segment indices).
    static std::string RuleText(const RuleInfo& rule);

    void DrawCanvas(Engine::QuadBatcher& batch, int screenWidth, int screenHeight) override;
};

}  // namespace Darts
