// The first-run tutorial: three demonstration throws by a finger onto the
// rules they show, the perfect-round celebration and the bonus hint. The
// first tap skips it.
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/rx/Scheduler.h"
#include "game/Board.h"
#include "game/Settings.h"
#include "services/Localization.h"
#include "support/Tween.h"
#include "ui/hud/IngameUI.h"

namespace Darts {

using TweenRx::EaseType;
using TweenRx::Tween;

namespace {

struct DemoThrow {
    RuleInfo rule;
    glm::vec2 offset;  // world units from the dart's spawn point
    BoardHitInfo hit;  // what the score pop-up shows (target ANY: the plain score)
    int bonus;
};

// Thrown from where the finger leaves each dart, these land on their rule's field.
const std::array<DemoThrow, 3> DEMO_THROWS = {{
    {{BoardTarget::RING_OUTER, 12, 0}, {-0.13f, -0.08f}, {12, BoardTarget::ANY, 0, 16, false, false, 0}, 50},
    {{BoardTarget::RING_INNER, 7, 1}, {-0.05f, 0.08f}, {7, BoardTarget::ANY, 0, 12, false, false, 0}, 100},
    {{BoardTarget::MULTIPLY_2, 19, 2}, {0.175f, -0.025f}, {19, BoardTarget::ANY, 0, 20, false, false, 0}, 150},
}};

constexpr float THROW_GAP = 3.5f;     // seconds between two demonstration throws
constexpr float FINALE_AFTER = 4.0f;  // seconds after the third throw began
constexpr float DEMO_ELEVATION = 5.6f, DEMO_SPEED = 10.4f;
// The settle and the lift before the flick raise the dart this much above its aim point (world units).
constexpr float DEMO_LIFT = -0.05f + 0.15f;

// Where the finger leaves the dart, from its spawn point, so that it lands in
// the middle of the lit field: the board's own measure, so the demonstration
// fits whatever size the scene gives the board. The scripted offsets are the
// fallback when the board has no lit field.
glm::vec3 AimOffset(const Dart& dart, const Board& board, const DemoThrow& demo) {
    const glm::vec3 spawn = dart.transform().Position();
    const glm::vec3 field = board.ScoreWorldPos();
    if (field == glm::vec3(0.0f) || !(dart.zDist > 0)) return glm::vec3(demo.offset, 0.0f);
    const glm::vec3 fall = Dart::LandingPoint(spawn, DEMO_ELEVATION, 0, DEMO_SPEED, dart.zDist) - spawn;
    const glm::vec3 release(field.x - fall.x, field.y - fall.y, spawn.z);
    return release - glm::vec3(0, DEMO_LIFT, 0) - spawn;
}

}  // namespace

void IngameUI::TutorialStart(std::function<void()> ready) {
    tutorialRunning = true;
    tutorialReady = std::move(ready);
    tutorialSteps.Clear();
    Engine::Ref<IngameUI> self = this;
    tutorialText->Show(Localization::Get("howToPlay"), InfoText::Size::CURRENT, [self] {
        if (!self || !self->tutorialRunning) return;
        for (int k = 0; k < 3; ++k)
            self->After(THROW_GAP * static_cast<float>(k), [s = self.Get(), k] { s->TutorialThrow(k); }, self->tutorialSteps);
        self->After(THROW_GAP * 2 + FINALE_AFTER, [s = self.Get()] { s->TutorialFinale(); }, self->tutorialSteps);
    });
}

void IngameUI::TutorialThrow(int k) {
    const DemoThrow& demo = DEMO_THROWS[static_cast<std::size_t>(k)];
    Dart& dart = controller->SpawnDart(0, glm::vec3(0.0f));
    dart.EnableGrabber(true);
    Engine::Ref<Dart> ref = &dart;
    tutorialDarts.emplace_back(&dart.gameObject());
    const glm::vec3 start = dart.transform().Position();
    controller->board->SetHighlight(0, BoardTarget::NONE, 0);
    controller->board->SetHighlight(demo.rule.number, demo.rule.target, demo.rule.step);
    const glm::vec3 end = start + AimOffset(dart, *controller->board, demo);
    auto fingerOn = [this, ref] {
        if (ref) tutorialFinger->anchoredPosition = WorldToHud(ref->transform().Position());
    };

    tutorialFinger->scale = glm::vec2(0);
    SetFingerAlpha(1);
    tutorialSteps.Add(Tween::Execute(0, 1, 0.4f, EaseType::Linear, 0.3f).Subscribe([this, fingerOn](float t) {
        tutorialFinger->scale = glm::vec2(t);
        fingerOn();
    }));

    // Drag to the aim point sagging a little, settle, lift, flick.
    tutorialSteps.Add(Tween::Execute(0, 1, 0.6f, EaseType::EaseInOutSine, 1.0f).Subscribe([ref, start, end, fingerOn](float t) {
        if (!ref) return;
        ref->SetTutorialPos(start + (end - start) * t - glm::vec3(0, 0.02f * std::sin(Engine::Math::PI * t), 0));
        fingerOn();
    }));
    tutorialSteps.Add(Tween::Execute(0, 1, 0.7f, EaseType::Linear, 1.7f).Subscribe([ref, end, fingerOn](float t) {
        if (!ref) return;
        ref->SetTutorialPos(end - glm::vec3(0, 0.05f * (1 - std::abs(std::cos(1.5f * Engine::Math::PI * t))), 0));
        fingerOn();
    }));
    const glm::vec3 low = end - glm::vec3(0, 0.05f, 0);
    tutorialSteps.Add(Tween::Execute(0, 1, 0.1f, EaseType::Linear, 2.5f)
                          .DoOnCompleted([this, ref] {
                              if (!ref) return;
                              ref->Throw(DEMO_ELEVATION, 0, DEMO_SPEED);
                              audio->PlaySoundEffect(sounds.firstThrow, false);
                              tutorialSteps.Add(Tween::Execute(1, 0, 0.2f).Subscribe([this](float a) { SetFingerAlpha(a); }));
                          })
                          .Subscribe([ref, low, fingerOn](float t) {
                              if (!ref) return;
                              ref->SetTutorialPos(low + glm::vec3(0, 0.15f * (1 - std::sin((0.5f + 0.5f * t) * Engine::Math::PI)), 0));
                              fingerOn();
                          }));
    After(3.0f, [this, ref, demo] {
        audio->PlaySoundEffect(sounds.hitRegular, false);
        if (demo.rule.step < static_cast<int>(sounds.bonusTarget.size()))
            audio->PlaySoundEffect(sounds.bonusTarget[static_cast<std::size_t>(demo.rule.step)], false);
        controller->board->SetHighlight(0, BoardTarget::NONE, 0);
        if (ref) ShowDartScore(ref->transform().Position(), demo.hit, demo.bonus);
    }, tutorialSteps);
}

void IngameUI::TutorialFinale() {
    audio->MuteMusic(true, 0.1f);
    perfectChannel = audio->PlaySoundEffect(sounds.perfectRound, false);
    Engine::Ref<IngameUI> self = this;
    perfectRound->Show(true, [self](bool killed) {
        if (!self || !self->tutorialRunning) return;
        if (killed && self->perfectChannel >= 0) self->audio->StopSound(self->perfectChannel, 0.5f);
        self->ClearTutorial();
        self->infoText->Run(Localization::Get("hint_bonus_attack"), InfoText::Effect::NONE, InfoText::Size::MEDIUM, [self] {
            if (!self || !self->tutorialRunning) return;
            self->tutorialRunning = false;
            self->tutorialText->Hide(nullptr);
            self->After(0.2f, [s = self.Get()] {
                if (Settings::IsFirstTimePlayer()) s->controller->LogEvent("tutorial_async_completed");
                s->TutorialEnded.OnNext(false);
                if (auto ready = std::move(s->tutorialReady)) ready();
            }, self->tutorialSteps);
        });
    });
}

void IngameUI::TutorialSkip() {
    Engine::Log::Info("Tutorial skipped");
    tutorialRunning = false;
    tutorialSteps.Clear();
    ClearTutorial();
    infoText->Reset();
    Engine::Ref<IngameUI> self = this;
    tutorialText->Hide([self] {
        if (!self) return;
        self->TutorialEnded.OnNext(true);
        if (auto ready = std::move(self->tutorialReady)) ready();
    });
    perfectRound->MoveOut(true);
}

void IngameUI::ClearTutorial() {
    audio->MuteMusic(false, 1.0f);
    controller->ClearDarts(false);
    tutorialDarts.clear();
    controller->board->SetHighlight(0, BoardTarget::NONE, 0);
    SetFingerAlpha(0);
}

}  // namespace Darts
