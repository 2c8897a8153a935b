// The HUD's hints: a dart's points where it landed, the idle finger, the
// too-slow blink and the undo tooltip.
#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/rx/Scheduler.h"
#include "rules/BoardTarget.h"
#include "services/Localization.h"
#include "support/Tween.h"
#include "ui/UIHelpers.h"
#include "ui/hud/IngameUI.h"

namespace Darts {

using TweenRx::EaseType;
using TweenRx::Tween;

namespace {
constexpr float SCORE_RISE = 150;      // canvas units the points rise
constexpr float SCORE_MARGIN = 10;     // canvas units the points keep from the HUD's sides
// Must stay longer than the 1.1 seconds one round lasts: FingerRound adds its steps to fingerSteps
// without clearing those of the round before.
constexpr float FINGER_PERIOD = 5.0f;  // seconds between two finger demonstrations
constexpr float FINGER_FLICK = 250;    // canvas units the finger flicks up
constexpr float HINT_ELEVATION = 5.6f, HINT_SPEED = 11.5f;  // degrees, world units per second
}  // namespace

// The target is tested before the score, so 50 and 25 get the bull's words only when the target is
// neither multiplier. Doubles and triples show the face value taken from the number, not the
// points; a tutorial hit with target ANY and score 16 falls through to plain "16".
std::string IngameUI::DartScoreText(const BoardHitInfo& h) {
    const auto face = [&] { return std::to_string(GetSegmentScore(h.number)); };
    if (h.target == BoardTarget::MULTIPLY_3) return Localization::Format("triple", {face()});
    if (h.target == BoardTarget::MULTIPLY_2) return Localization::Format("double", {face()});
    if (h.score == 50) return Localization::Get("doubleBull");
    if (h.score == 25) return Localization::Get("singleBull");
    return UIHelpers::ToCultureString(static_cast<std::int32_t>(h.score), "N0");
}

glm::vec2 IngameUI::WorldToHud(const glm::vec3& world) const {
    Engine::Camera* cam = Engine::Camera::Main();
    if (!cam) return glm::vec2(0);
    return tree->ScreenToLocal(glm::vec2(cam->WorldToScreenPoint(world)));
}

void IngameUI::ShowDartScore(const glm::vec3& pos, const BoardHitInfo& h, int bonus) {
    hitScore->SetText(DartScoreText(h));
    // The last pop-up may have ended faded out, or been cut short mid-turn with its width near
    // zero, so both are reset.
    hitScore->color.a = 1;
    hitScore->scale = glm::vec2(1);
    glm::vec2 p = WorldToHud(pos);
    const float half = hitScore->PreferredSize().x / 2;
    const float width = tree->Size().x;
    // Half the text's width is kept inside the margin: at width 1000 and half 60, x stays within
    // 70 to 930. The inner max covers text wider than the HUD, since std::clamp needs its upper
    // bound no lower than its lower one.
    p.x = std::clamp(p.x, SCORE_MARGIN + half, std::max(SCORE_MARGIN + half, width - SCORE_MARGIN - half));
    hitScore->anchoredPosition = p;

    // Stops the previous pop-up first, as both would write to the same text.
    dartScore.Dispose();
    auto rise = Tween::Execute(0, 1, bonus > 0 ? 0.5f : 1.0f).Subscribe([this, p, bonus](float t) {
        const float e = 1 - (1 - t) * (1 - t);
        hitScore->anchoredPosition = p + glm::vec2(0, SCORE_RISE * e);
        // The seventh power keeps the points readable until late: alpha is still 0.99 at half time
        // and about 0.52 at t = 0.9. With a bonus, the blink below drives alpha instead.
        if (bonus <= 0) hitScore->color.a = 1 - std::pow(t, 7.0f);
    });
    if (bonus <= 0) {
        dartScore = std::move(rise);
        return;
    }
    // The points rise, turn over into the bonus, and blink away.
    const std::string plus = "+" + std::to_string(bonus);
    // From 0.5 to 0.7 seconds the width shrinks from 1 to 0, and the text is swapped at zero
    // width, where the change can't be seen.
    auto turn = Tween::Execute(0, 1, 0.2f, EaseType::Linear, 0.5f)
                    .DoOnCompleted([this, plus] { hitScore->SetText(plus); })
                    .Subscribe([this](float t) { hitScore->scale.x = std::cos(t * Engine::Math::PI / 2); });
    // The cosine runs from 3/2 pi to 2 pi, so the width grows from 0 back to 1.
    auto back = Tween::Execute(0, 1, 0.2f, EaseType::Linear, 0.7f).Subscribe([this](float t) {
        hitScore->scale.x = std::abs(std::cos((t + 3) * Engine::Math::PI / 2));
    });
    // Alpha goes 1, 0, 1, 0 at t = 0, 1/3, 2/3 and 1; the last step is set to exactly 0 so that no
    // rounding remainder stays visible.
    auto blink = Tween::Execute(0, 1, 0.6f, EaseType::Linear, 0.9f).Subscribe([this](float t) {
        hitScore->color.a = t >= 1 ? 0 : std::abs(std::cos(1.5f * Engine::Math::PI * t));
    });
    // One subscription owns all four tweens, so disposing dartScore stops the whole chain at
    // whatever stage it is.
    auto shared = std::make_shared<Engine::Rx::CompositeSubscription>();
    shared->Add(std::move(rise));
    shared->Add(std::move(turn));
    shared->Add(std::move(back));
    shared->Add(std::move(blink));
    dartScore = Engine::Rx::Subscription([shared] { shared->Dispose(); });
}

void IngameUI::ShowTooSlowHint() {
    if (tooSlowRunning) return;
    tooSlowRunning = true;
    auto changes = std::make_shared<int>(0);
    swipeFaster->active = true;
    Engine::Ref<IngameUI> self = this;
    tooSlow = Engine::Rx::MainThread().EveryUpdate().Subscribe([self, changes, elapsed = 0.0f](const auto&) mutable {
        if (!self) return;
        elapsed += Engine::Time::DeltaTime();
        // A long frame makes up for the changes it missed: 0.4 seconds gives two changes and
        // carries 0.1 over.
        while (elapsed >= TOO_SLOW_BLINK && *changes < 10) {
            elapsed -= TOO_SLOW_BLINK;
            ++*changes;
            // Visible after even changes, hidden after odd ones and after the tenth: five flashes
            // in 1.5 seconds.
            self->swipeFaster->active = *changes % 2 == 0 && *changes < 10;
        }
        if (*changes >= 10) {
            self->swipeFaster->active = false;
            self->tooSlowRunning = false;
            self->tooSlow.Dispose();
        }
    });
}

void IngameUI::SetUndoTooltipVisible(bool visible) {
    // Nothing to point at when no undo can be bought.
    if (visible && controller && controller->UndosLeft.Value().x <= 0) return;
    tooltip.Dispose();
    // Starting from the current alpha avoids a jump when the direction changes halfway through a
    // fade.
    const float from = undoHint->alpha;
    tooltip = Tween::Execute(from, visible ? 1.0f : 0.0f, TOOLTIP_FADE).Subscribe([this](float a) { undoHint->alpha = a; });
}

void IngameUI::SetFingerAlpha(float a) {
    // Remembers the requested alpha even while the finger is hidden, because ShowFingerHelp starts
    // its fade-out from it.
    fingerAlpha = a;
    // The idle hint hides while a presentation or window covers the match; the tutorial's finger is the presentation.
    tutorialFinger->alpha = viewActive.Value() || tutorialRunning ? a : 0.0f;
}

void IngameUI::ShowFingerHelp(bool activate, const glm::vec3&) {
    // Repeating the current state changes nothing, so a running demonstration isn't restarted.
    if (activate == isFingerActive) return;
    isFingerActive = activate;
    fingerSteps.Clear();
    if (activate) {
        FingerRound();
        Engine::Ref<IngameUI> self = this;
        fingerSteps.Add(Engine::Rx::MainThread().EveryUpdate().Subscribe([self, t = 0.0f](const auto&) mutable {
            if (!self) return;
            t += Engine::Time::DeltaTime();
            if (t >= FINGER_PERIOD) {
                t -= FINGER_PERIOD;
                self->FingerRound();
            }
        }));
        return;
    }
    const float from = fingerAlpha;
    fingerSteps.Add(Tween::Execute(from, 0, 0.5f).Subscribe([this](float a) { SetFingerAlpha(a); }));
    // Clearing fingerSteps above also cancelled the timer that would have removed this dart, so it
    // is destroyed here.
    if (fingerDart) gameObject().scene().Destroy(fingerDart->gameObject());
    fingerDart = nullptr;
}

// One round: drag until 0.5 seconds, flick from 0.5, throw at 0.6, finger gone by 0.85, dart faded
// by 1.0 and destroyed at 1.1. Without a current dart the round is skipped and the next period
// tries again.
void IngameUI::FingerRound() {
    Dart* dart = controller ? controller->CurrentDart() : nullptr;
    if (!dart || controller->dartTemplates.empty()) return;
    if (fingerDart) gameObject().scene().Destroy(fingerDart->gameObject());
    Engine::GameObject* object =
        Engine::Runtime::Current().Templates().Instantiate(controller->dartTemplates[0], gameObject().scene());
    Dart* copy = object ? object->GetComponent<Dart>() : nullptr;
    if (!copy) return;
    copy->DoBlockStart = true;
    copy->EnableGrabber(false);
    copy->SetTransparent(true);
    copy->SetAlpha(0.8f);
    const glm::vec3 from = dart->transform().Position();
    copy->SetTutorialPos(from);
    fingerDart = copy;
    glm::vec3 to = controller->board->ScoreWorldPos() - glm::vec3(0, 0.04f, 0);
    // Keeps the drag at the dart's own depth; only the throw carries it towards the board.
    to.z = from.z;
    const glm::vec2 a = WorldToHud(from), b = WorldToHud(to);
    tutorialFinger->scale = glm::vec2(1);
    tutorialFinger->anchoredPosition = a;
    Engine::Ref<Dart> ref = copy;
    fingerSteps.Add(Tween::Execute(0, 1, 0.5f, EaseType::EaseInOutSine).Subscribe([this, ref, a, b, from, to](float t) {
        tutorialFinger->anchoredPosition = a + (b - a) * t;
        if (ref) ref->SetTutorialPos(from + (to - from) * t);
        SetFingerAlpha(1 - std::pow(1 - t, 4.0f));
    }));
    fingerSteps.Add(Tween::Execute(0, 1, 0.15f, EaseType::Linear, 0.5f).Subscribe([this, b](float t) {
        tutorialFinger->anchoredPosition = b + glm::vec2(0, FINGER_FLICK * t * t);
    }));
    // The fade's first value also triggers the throw, and the flag keeps later values from
    // throwing again.
    fingerSteps.Add(Tween::Execute(0.8f, 0, 0.4f, EaseType::Linear, 0.6f).Subscribe([ref, thrown = false](float a) mutable {
        if (!ref) return;
        if (!thrown) {
            thrown = true;
            ref->Throw(HINT_ELEVATION, 0, HINT_SPEED);
        }
        ref->SetAlpha(a);
    }));
    Engine::Ref<IngameUI> self = this;
    fingerSteps.Add(Engine::Rx::MainThread().Timer(1.1f).Subscribe([self, ref](const auto&) {
        if (self && ref) {
            self->gameObject().scene().Destroy(ref->gameObject());
            // Cleared only if it still points to this round's dart, so a newer one isn't
            // forgotten.
            if (self->fingerDart.Get() == ref.Get()) self->fingerDart = nullptr;
        }
    }));
    fingerSteps.Add(Tween::Execute(1, 0, 0.2f, EaseType::Linear, 0.65f).Subscribe([this](float a) { SetFingerAlpha(a); }));
}

}  // namespace Darts
