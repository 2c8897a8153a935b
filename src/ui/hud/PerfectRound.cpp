/*
 * Lays a word out as one text widget per character and animates it with three subscriptions: a
 * per-frame wave, a slide and a timer. Show starts all three. The timer leads to MoveOut, or to
 * CutShort in the tutorial, and a tap outside the tutorial also goes to CutShort. Both ways out do
 * nothing unless root is active, and both empty the callback before calling it.
 */
#include "ui/hud/PerfectRound.h"

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/rx/Scheduler.h"
#include "engine/time/Clock.h"
#include "support/Tween.h"
#include "ui/WidgetLookup.h"

namespace Darts {

using TweenRx::Tween;

namespace {
// UTF-8 characters, so an umlaut stays one letter.
std::vector<std::string> SplitCharacters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: the 0xC3 that starts an "ü" lies between 0xC0 and 0xE0,
        // so two bytes are taken. The text must be valid UTF-8 for the cuts to fall between
        // characters.
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

PerfectRound::PerfectRound(Engine::Ui::OpacityGroup& r, const std::string& word)
    : root(r), score(Require<Engine::Ui::Text>(r, "Score")) {
    auto& first = Require<Engine::Ui::Text>(r, "Letter");
    const auto chars = SplitCharacters(word);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // The first character reuses the "Letter" widget itself; the others are new widgets that
        // copy its look.
        Engine::Ui::Text* letter = &first;
        if (i > 0) {
            letter = &r.Add<Engine::Ui::Text>("Letter" + std::to_string(i));
            letter->font = first.font;
            letter->fontSize = first.fontSize;
            letter->color = first.color;
            letter->hAlign = first.hAlign;
            letter->wrap = false;
            letter->anchorMin = first.anchorMin;
            letter->anchorMax = first.anchorMax;
            letter->pivot = first.pivot;
            letter->sizeDelta = first.sizeDelta;
        }
        letter->SetText(chars[i]);
        letter->scale = glm::vec2(1);
        letter->rotation = 0;
        letters.push_back(letter);
    }
    // Left to right, centred, 5 units apart; a space is as wide as the first letter.
    std::vector<float> widths;
    float sum = 0;
    for (auto* l : letters) {
        float w = l->PreferredSize().x;
        if (l->GetText() == " " || w <= 0) w = letters[0]->PreferredSize().x;
        l->sizeDelta.x = w;
        widths.push_back(w);
        sum += w;
    }
    // x runs from letter middle to letter middle. Widths 20, 30 and 20 make 70 plus two gaps of 5,
    // so 80 in all: the start is 10 - 40 = -30, and the next steps give 0 and 30.
    float x = (widths.empty() ? 0 : widths[0] / 2) - (sum + (static_cast<float>(letters.size()) - 1) * LETTER_SPACE) / 2;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        baseX.push_back(x);
        letters[i]->anchoredPosition = {x, 0};
        if (i + 1 < letters.size()) x += widths[i] / 2 + LETTER_SPACE + widths[i + 1] / 2;
    }
    root.alpha = 0;
    root.active = false;
}

float PerfectRound::Hop(float T, int i) {
    // One hop takes 2 units of a, which is 0.8 s, and each letter trails the one before by 0.06 s.
    // At T = 2 letter 0 has a = 5, so r = 0 and it starts at full height. a must not be negative,
    // since fmod keeps the sign and the height would fall below 0; from T = 2 that holds for the
    // first 34 letters.
    const float a = 2.5f * T - 0.15f * static_cast<float>(i);
    const float r = std::fmod(a, 2.0f) - 1;
    return 1 - r * r;
}

float PerfectRound::TurnScale(float T, int i) {
    const float a = 2.5f * T - 0.15f * static_cast<float>(i);
    // Blocks of 4 units of a alternate between turning and resting. For letter 0 the block from a
    // = 8 to 12 runs the cosine through 1, 0, -1, 0 and 1, so the letter mirrors and returns, and
    // joins the resting scale of 1 without a jump.
    if (static_cast<int>(std::floor(a / 4)) % 2 != 0) return 1;
    return std::cos(std::fmod(a, 4.0f) * Engine::Math::PI / 2);
}

void PerfectRound::Wave(float T) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const int k = static_cast<int>(i);
        const float h = Hop(T, k);
        letters[i]->anchoredPosition = {baseX[i], 120 * h};
        // At the top of a hop the letter is 120 units up and 1.4 times its size.
        letters[i]->scale = glm::vec2(TurnScale(T, k), 1) * (1 + 0.4f * h);
    }
}

void PerfectRound::ResetLetters() {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i]->anchoredPosition = {baseX[i], 0};
        letters[i]->scale = glm::vec2(1);
    }
    score.scale = glm::vec2(0);
}

void PerfectRound::Show(bool tutorial, std::function<void(bool)> cb) {
    isTutorial = tutorial;
    callback = std::move(cb);
    root.active = true;
    score.scale = glm::vec2(0);
    score.color.a = 1;
    waveTime = 2;
    wave = Engine::Rx::MainThread().EveryUpdate().Subscribe([this](const auto&) {
        waveTime += Engine::Time::DeltaTime();
        Wave(waveTime);
    });
    slide = Tween::Execute(0, 1, SLIDE_TIME).Subscribe([this](float t) {
        // Squaring t makes the slide gather speed: halfway, alpha is 0.25 and x is -300, and at t
        // = 1 the row stands at x = 0.
        root.alpha = t * t;
        root.anchoredPosition = {MOVE_DISTANCE * t * t - MOVE_DISTANCE, BASE_Y};
    });
    timer = Engine::Rx::MainThread().Timer(isTutorial ? TUTORIAL_TIME : SHOW_TIME).Subscribe([this](const auto&) {
        if (isTutorial) {
            CutShort();
        } else {
            MoveOut(false);
        }
    });
}

void PerfectRound::Tap() {
    if (root.active && !isTutorial) CutShort();
}

void PerfectRound::CutShort() {
    if (!root.active) return;
    wave.Dispose();
    slide.Dispose();
    timer.Dispose();
    ResetLetters();
    root.alpha = 0;
    root.active = false;
    // Moved out and cleared first, so a callback that calls Show again does not have its new
    // callback wiped afterwards.
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb(true);
}

void PerfectRound::MoveOut(bool killed) {
    if (!root.active) return;
    // Stops the timer, so that an early MoveOut is not followed by a second one. The wave goes on
    // until the slide ends, and root stays active until then, so a tap can still cut the exit
    // short.
    timer.Dispose();
    score.scale = glm::vec2(0);
    slide = Tween::Execute(0, 1, SLIDE_TIME)
                .DoOnCompleted([this, killed] {
                    wave.Dispose();
                    root.active = false;
                    auto cb = std::move(callback);
                    callback = nullptr;
                    if (cb) cb(killed);
                })
                .Subscribe([this](float t) {
                    root.alpha = 1 - t * t;
                    root.anchoredPosition = {MOVE_DISTANCE * t * t, BASE_Y};
                });
}

}  // namespace Darts
