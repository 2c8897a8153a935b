#include "ui/MatchReadout.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "game/GameController.h"
#include "game/MatchClock.h"
#include "rules/BoardTarget.h"

namespace Darts {

std::string MatchReadout::RuleText(const RuleInfo& rule) {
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

std::string MatchReadout::ClockText(int secondsLeft) {
    const int s = std::max(0, secondsLeft);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

void MatchReadout::DrawCanvas(Engine::QuadBatcher& batch, int screenWidth, int screenHeight) {
    GameController* gc = controller.Get();
    Engine::Font* display = Engine::Runtime::Current().GetFonts().Get("display");
    Engine::Font* text = Engine::Runtime::Current().GetFonts().Get("text-bold");
    if (!gc || !display || !text) return;
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    const float u = std::min(w / 540.0f, h / 960.0f);  // layout unit: a pixel of the 540 x 960 screen
    const glm::vec4 white{1, 1, 1, 1}, dim{1, 1, 1, 0.7f}, gold{1.0f, 0.83f, 0.25f, 1};

    const float barH = 96 * u, top = h;
    batch.Gradient({0, top - barH, w, barH}, {0, 0, 0, 0.0f}, {0, 0, 0, 0.72f}, true);
    const float labelY = top - 30 * u, valueY = top - 76 * u;
    batch.Text(*text, "TOTAL", {20 * u, labelY}, 17 * u, dim);
    batch.Text(*display, std::to_string(gc->TotalScore.Value()), {20 * u, valueY}, 52 * u, white);
    batch.Text(*text, "ROUND", {w - 20 * u, labelY}, 17 * u, dim, Engine::TextAlign::Right);
    batch.Text(*display, std::to_string(gc->ShotScore.Value()), {w - 20 * u, valueY}, 52 * u, white,
               Engine::TextAlign::Right);
    const int seconds = clock ? clock->Remaining() : gc->SecondsLeft();
    batch.RoundedRect({w / 2 - 58 * u, top - 84 * u, 116 * u, 62 * u}, 14 * u, {0, 0, 0, 0.45f});
    batch.Text(*display, ClockText(seconds), {w / 2, valueY + 4 * u}, 50 * u, seconds <= 10 ? gold : white,
               Engine::TextAlign::Center);

    // The rule of the dart in hand, and where the match stands.
    const RuleInfo rule = gc->Rule.Value();
    const auto state = gc->CurrentState.Value();
    std::string line;
    glm::vec4 color = gold;
    if (gc->GameOver.Value() != GameController::GameOverType::NONE) {
        line = "FINAL SCORE " + std::to_string(gc->TotalScore.Value());
        color = white;
    } else if (rule.target != BoardTarget::NONE && rule.step >= 0 && rule.step < 3) {
        line = RuleText(rule) + "   +" + std::to_string(Rules::BONUS_SCORES[static_cast<std::size_t>(rule.step)]);
    } else if (state == GameController::State::GAME_INTRO) {
        line = "GET READY";
        color = white;
    }
    const float ruleH = 46 * u, ruleY = top - barH - ruleH - 6 * u;
    if (!line.empty()) {
        const float tw = display->Measure(line) * (34 * u / display->PixelSize());
        batch.RoundedRect({w / 2 - tw / 2 - 18 * u, ruleY, tw + 36 * u, ruleH}, ruleH / 2, {0, 0, 0, 0.55f});
        batch.Text(*display, line, {w / 2, ruleY + 11 * u}, 34 * u, color, Engine::TextAlign::Center);
    }
    const int shot = std::clamp(gc->Shot.Value(), 0, Rules::SHOT_COUNT - 1);
    const int dart = std::clamp(gc->Throw.Value(), 0, Rules::THROW_COUNT - 1);
    if (gc->Shot.Value() >= 0) {
        const std::string counter = "ROUND " + std::to_string(shot + 1) + "/" + std::to_string(Rules::SHOT_COUNT) +
                                    "   DART " + std::to_string(dart + 1) + "/" + std::to_string(Rules::THROW_COUNT);
        batch.Text(*text, counter, {w / 2, 22 * u}, 17 * u, dim, Engine::TextAlign::Center);
    }
}

}  // namespace Darts
