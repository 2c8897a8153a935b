/*
 * Draws the match state straight from the game controller on each call and keeps nothing between
 * calls. DrawCanvas scales the layout to the screen, then paints the top bar with the scores and
 * clock, one status line and the counters, while RuleText words the rule. Nothing is drawn while
 * the controller, a font or a usable reference size is missing.
 */
#include "ui/MatchReadout.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "game/GameController.h"
#include "game/MatchClock.h"
#include "rules/BoardTarget.h"

namespace Darts {

std::string MatchReadout::RuleText(const RuleInfo& rule) {
    // Only 0 to 19 is an index that GetSegmentScore can turn into a face value. With any other
    // number a double reads just "DOUBLE".
    const bool segment = rule.number >= 0 && rule.number < 20;
    const std::string value = segment ? " " + std::to_string(GetSegmentScore(rule.number)) : "";
    switch (rule.target) {
        case BoardTarget::ANY: return "ANY FIELD";
        case BoardTarget::RING_INNER: return "INNER SINGLE" + value;
        case BoardTarget::RING_OUTER: return "OUTER SINGLE" + value;
        case BoardTarget::MULTIPLY_2: return "DOUBLE" + value;
        case BoardTarget::MULTIPLY_3: return "TRIPLE" + value;
        case BoardTarget::SINGLEBULL: return "OUTER BULL";
        case BoardTarget::DOUBLEBULL: return "BULLSEYE";
        case BoardTarget::NONE: break;
    }
    return "";
}

void MatchReadout::DrawCanvas(Engine::QuadBatcher& batch, int screenWidth, int screenHeight) {
    GameController* gc = controller.Get();
    Engine::Font* display = Engine::Runtime::Current().GetFonts().Get("display");
    Engine::Font* text = Engine::Runtime::Current().GetFonts().Get("text-bold");
    const ReadoutLayout& L = layout;
    if (!gc || !display || !text || L.referenceSize.x <= 0 || L.referenceSize.y <= 0) return;
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    // The smaller ratio wins, so the layout fits both ways: a 1000 x 2000 reference on a 500 x
    // 1500 screen gives min(0.5, 0.75) = 0.5, and a margin of 40 becomes 20 pixels.
    const float u = std::min(w / L.referenceSize.x, h / L.referenceSize.y);  // a pixel of the reference screen

    // Y grows upwards here, so the top edge is the screen height and the drops are subtracted from
    // it.
    const float barH = L.barHeight * u, top = h;
    batch.Gradient({0, top - barH, w, barH}, {L.barColor.r, L.barColor.g, L.barColor.b, 0.0f}, L.barColor, true);
    const float labelY = top - L.labelDrop * u, valueY = top - L.valueDrop * u;
    batch.Text(*text, "TOTAL", {L.margin * u, labelY}, L.labelSize * u, L.labelColor);
    batch.Text(*display, std::to_string(gc->TotalScore.Value()), {L.margin * u, valueY}, L.valueSize * u, L.valueColor);
    batch.Text(*text, "ROUND", {w - L.margin * u, labelY}, L.labelSize * u, L.labelColor, Engine::TextAlign::Right);
    batch.Text(*display, std::to_string(gc->ShotScore.Value()), {w - L.margin * u, valueY}, L.valueSize * u,
               L.valueColor, Engine::TextAlign::Right);
    // A set clock takes precedence over the controller's own seconds.
    const int seconds = clock ? clock->Remaining() : gc->SecondsLeft();
    const glm::vec2 box = L.clockBoxSize * u;
    batch.RoundedRect({w / 2 - box.x / 2, top - L.clockBoxDrop * u, box.x, box.y}, L.clockBoxRadius * u, L.clockBoxColor);
    batch.Text(*display, MatchClock::ClockDigits(seconds), {w / 2, valueY + L.clockRaise * u}, L.clockSize * u,
               seconds <= L.clockWarnSeconds ? L.warnColor : L.valueColor, Engine::TextAlign::Center);

    // The rule of the dart in hand, and where the match stands.
    const RuleInfo rule = gc->Rule.Value();
    const auto state = gc->CurrentState.Value();
    std::string line;
    glm::vec4 color = L.warnColor;
    // The order matters: a finished match shows its score even if a rule is still set, and a rule
    // wins over the intro text. If no case fits, the line stays empty and its box is not drawn.
    if (gc->GameOver.Value() != GameController::GameOverType::NONE) {
        line = "FINAL SCORE " + std::to_string(gc->TotalScore.Value());
        color = L.valueColor;
    } else if (rule.target != BoardTarget::NONE && rule.step >= 0 && rule.step < 3) {
        line = RuleText(rule) + "   +" + std::to_string(Rules::BONUS_SCORES[static_cast<std::size_t>(rule.step)]);
    } else if (state == GameController::State::GAME_INTRO) {
        line = "GET READY";
        color = L.valueColor;
    }
    const float ruleH = L.ruleHeight * u, ruleY = top - barH - ruleH - L.ruleGap * u;
    if (!line.empty()) {
        // The measured width belongs to the font's own pixel size and is scaled to the drawn size:
        // 300 measured at size 60 and drawn at 30 gives 150.
        const float tw = display->Measure(line) * (L.ruleTextSize * u / display->PixelSize());
        const float pad = L.rulePadding * u;
        batch.RoundedRect({w / 2 - tw / 2 - pad, ruleY, tw + 2 * pad, ruleH}, ruleH / 2, L.ruleBoxColor);
        batch.Text(*display, line, {w / 2, ruleY + L.ruleTextRaise * u}, L.ruleTextSize * u, color,
                   Engine::TextAlign::Center);
    }
    // Both counters start at zero and are clamped so that the shown number never passes its total.
    // The test below uses the raw Shot, because the clamp would turn -1 into a valid first round.
    const int shot = std::clamp(gc->Shot.Value(), 0, Rules::SHOT_COUNT - 1);
    const int dart = std::clamp(gc->Throw.Value(), 0, Rules::THROW_COUNT - 1);
    if (gc->Shot.Value() >= 0) {
        const std::string counter = "ROUND " + std::to_string(shot + 1) + "/" + std::to_string(Rules::SHOT_COUNT) +
                                    "   DART " + std::to_string(dart + 1) + "/" + std::to_string(Rules::THROW_COUNT);
        batch.Text(*text, counter, {w / 2, L.counterY * u}, L.counterSize * u, L.labelColor, Engine::TextAlign::Center);
    }
}

}  // namespace Darts
