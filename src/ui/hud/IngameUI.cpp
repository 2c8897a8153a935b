// The HUD's life, its bindings to the match, the sequencer's events and the clock.
#include "ui/hud/IngameUI.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/rx/Scheduler.h"
#include "engine/ui/UiCanvas.h"
#include "game/Fault.h"
#include "game/Settings.h"
#include "platform/DeviceServices.h"
#include "services/Localization.h"
#include "support/Tween.h"
#include "ui/UIHelpers.h"
#include "ui/UIDocuments.h"
#include "ui/WidgetLookup.h"

namespace Darts {

using TweenRx::Tween;
namespace Ui = Engine::Ui;

namespace {
// In UTF-8 the bytes of an umlaut lie outside a to z, so they pass through unchanged.
std::string Upper(std::string s) {
    // The banner words are Latin letters in every table language but German's umlauts,
    // which the display face draws in capitals already.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
// Evenly spaced digits so the clock does not jitter as it counts.
std::string ClockDisplay(int secondsLeft) { return "<mspace=\"0.5em\">" + MatchClock::ClockDigits(secondsLeft) + "</mspace>"; }
std::string Grouped(int v) { return UIHelpers::ToCultureString(static_cast<std::int32_t>(v), "N0"); }
}  // namespace

// Builds the HUD from its template and looks up the parts the code uses, so a document that lacks
// one throws here and not in mid-match. The banners, displays and progress bar made here work on
// widgets of this tree. Controller and audio are not needed yet; Start checks them.
void IngameUI::Awake() {
    canvas = gameObject().GetComponent<Ui::UiCanvas>();
    if (!canvas) canvas = &gameObject().AddComponent<Ui::UiCanvas>();
    tree = &MoveIntoSafeArea(*canvas, InstantiateUITemplate(Engine::Runtime::Current(), DOCUMENT, TEMPLATE, transform()));
    asyncUI = &Require(*tree, "AsyncUI");
    totalScore = &Require<Ui::Text>(*tree, "AsyncUI/TotalScore");
    shotScore = &Require<Ui::Text>(*tree, "AsyncUI/ShotScore");
    roundTimer = &Require<Ui::Text>(*tree, "AsyncUI/RoundTimer");
    hitScore = &Require<Ui::Text>(*tree, "HitScore");
    swipeFaster = &Require(*tree, "SwipeFaster");
    undoHint = &Require<Ui::OpacityGroup>(*tree, "AsyncUI/UndoHint");
    tutorialFinger = &Require<Ui::OpacityGroup>(*tree, "FingerParent/Finger");
    btnUndo = &Require<Ui::Button>(*tree, "AsyncUI/Undo");
    undoPrice = &Require<Ui::Text>(*tree, "AsyncUI/Undo/Price");
    undoIcon = &Require<Ui::Image>(*tree, "AsyncUI/Undo/Icon");
    // The document's own colours are kept because RefreshUndo tints from them each time. Tinting
    // the current colour instead would darken the button further with every call.
    undoLook = {btnUndo->normalColor, undoIcon->color, undoPrice->color};
    infoText = std::make_unique<InfoTextNew>(Require(*tree, "InfoText"));
    tutorialText = std::make_unique<InfoText>(Require(*tree, "TutorialText"));
    perfectRound = std::make_unique<PerfectRound>(Require<Ui::OpacityGroup>(*tree, "PerfectRound"),
                                                  Localization::Get("perfect"));
    shotsDisplay = std::make_unique<ShotsDisplay>(Require(*tree, "AsyncUI/ShotsDisplay"));
    roundProgress = std::make_unique<RoundProgress>(Require(*tree, "AsyncUI/RoundProgress"));
    // The sequencer gets its access to the HUD through three hooks: present an event and report
    // when it is ready, reset the banner, and switch the view on or off.
    sequencer = std::make_unique<PresentationSequencer>(
        [this](PresentationEvent e, std::function<void()> ready) { HandleEvent(e, std::move(ready)); },
        [this] { infoText->Reset(); }, [this](bool b) { SetViewActive(b); });

    auto& clockObject = gameObject().scene().CreateObject("MatchClock", &transform());
    clock = &clockObject.AddComponent<MatchClock>();
    // These parts show on demand, so they start invisible whatever the document says.
    hitScore->color.a = 0;
    swipeFaster->active = false;
    undoHint->alpha = 0;
    tutorialFinger->alpha = 0;
    roundTimer->SetText(ClockDisplay(ROUND_TIME));
}

// The owner has to set controller and audio before this runs, since the clock and the handlers
// bound here use them.
void IngameUI::Start() {
    if (!controller) Fault("IngameUI: no GameController");
    if (!audio) Fault("IngameUI: no audio");
    clock->SetController(*controller);
    Bind();
}

void IngameUI::OnDestroy() {
    bindings.Dispose();
    tutorialSteps.Dispose();
    fingerSteps.Dispose();
    // Awake creates the sequencer late, after the widget lookups that may throw, so it can still
    // be null.
    if (sequencer) sequencer->Cancel();
}

// Connects the match's properties and the clock to the widgets that show them. The subscriptions
// are collected in bindings, so OnDestroy ends them together and no handler writes to a HUD that
// is gone.
void IngameUI::Bind() {
    GameController& gc = *controller;
    bindings.Add(gc.TotalScore.Changes().Subscribe([this](int s) { OnTotalScore(s); }));
    bindings.Add(gc.ShotScore.Subscribe([this](int s) { shotScore->SetText(s > 0 ? "+" + Grouped(s) : Grouped(s)); }));
    bindings.Add(gc.Shot.Subscribe([this](int s) {
        // At -1 the shots display is cleared. The value still goes on to the round progress, which
        // asks the controller about each index it wants to know.
        if (s == -1) shotsDisplay->Reset();
        currentShot = s;
        roundProgress->Show(s, [this](int i) { return controller->IsFulfilled(i); });
    }));
    bindings.Add(gc.Throw.Subscribe([this](int t) { shotsDisplay->SetCurrentThrow(t); }));
    bindings.Add(gc.GameOver.Changes().Subscribe([this](GameController::GameOverType t) { OnGameOver(t); }));
    bindings.Add(gc.CurrentState.Subscribe([this](GameController::State) { RefreshUndo(); }));
    bindings.Add(gc.UndosLeft.Subscribe([this](glm::vec2) { RefreshUndo(); }));
    bindings.Add(gc.UndoPrice.Subscribe(
        [this](int p) { undoPrice->SetText(UIHelpers::CashAmount(p)); }));
    bindings.Add(clock->Counted.Subscribe([this](int left) { OnCounted(left); }));
    btnUndo->onClick = [this] {
        if (audio) audio->PlaySoundEffect("undo", false);
        // Blocks a second tap right away; once the undo is done, RefreshUndo decides anew whether
        // the button can be used.
        btnUndo->interactable = false;
        // The undo may finish after the HUD is gone, so the callback holds a Ref it can test and
        // not a bare pointer.
        Engine::Ref<IngameUI> self = this;
        controller->Undo([self] {
            if (self) self->RefreshUndo();
        });
    };
}

// Whether the button reacts and how it looks are decided apart. It reacts only while an undo is
// available and the player is aiming, but its colours follow availability alone, so it does not
// turn grey during every throw.
void IngameUI::RefreshUndo() {
    if (!controller || !btnUndo) return;
    const bool available = controller->UndoAvailable();
    btnUndo->interactable = available && controller->CurrentState.Value() == GameController::State::AIM;
    // Without undos to buy the button stays, greyed, so the match screen keeps its shape;
    // the grey tints the document's colours, the pill and what is on it alike.
    const glm::vec4 tint = available ? glm::vec4(1) : glm::vec4(0.5f, 0.5f, 0.5f, 0.5f);
    // The product is taken per component, alpha included: an opaque colour is drawn at half
    // opacity when no undo is available.
    btnUndo->normalColor = undoLook[0] * tint;
    undoIcon->color = undoLook[1] * tint;
    undoPrice->color = undoLook[2] * tint;
}

void IngameUI::SetViewActive(bool b) {
    viewActive.Set(b);
    SetFingerAlpha(fingerAlpha);
}

// A sync match leaves the panel, the last score and the clock text as they are. Otherwise
// lastTotalScore returns to 0 here, not in CleanUp, so that the first count of the match starts
// from 0.
void IngameUI::Initialize(bool isSyncMatch) {
    if (isSyncMatch) return;
    asyncUI->active = true;
    lastTotalScore = 0;
    roundTimer->SetText(ClockDisplay(ROUND_TIME));
}

void IngameUI::CleanUp() {
    clock->StopClock();
    tutorialText->Reset();
    shotScore->SetText("0");
    totalScore->SetText("0");
    shotsDisplay->Reset();
}

// Moves the round's score into the total: one tween counts the total to its new value while the
// round's score falls to 0. With a total of 100, a round of 60 and a new total of 160, the middle
// of the tween shows 130 and +30. A total of 0 and an undo are written at once, without counting.
// The running count is disposed first, because two tweens would otherwise write to the same
// labels.
void IngameUI::OnTotalScore(int s) {
    const bool undo = controller->IsUndo();
    scoreCount.Dispose();
    if (tickChannel >= 0) audio->StopSound(tickChannel, 0);
    tickChannel = -1;
    if (s != 0 && !undo) {
        const int ls = lastTotalScore;
        // The label decides, not the property: if it already shows 0, there is nothing left to
        // count down, even when ShotScore still holds the round's points.
        const int ss = shotScore->GetText() == "0" ? 0 : controller->ShotScore.Value();
        Engine::Ref<IngameUI> self = this;
        tickDelay = Engine::Rx::MainThread().Timer(0.5f).Subscribe([self, ls, s](const auto&) {
            // The sound loops, so its channel must be kept for stopping it later. A total that
            // rises gets scoreTick; one that falls or stays equal gets the negative tick.
            if (self) self->tickChannel = self->audio->PlaySoundEffect(ls < s ? self->sounds.scoreTick : self->sounds.scoreTickNegative, true);
        });
        scoreCount = Tween::Execute(0, 1, 0.5f, TweenRx::EaseType::Linear, 0.5f)
                         .DoOnCompleted([this] {
                             // The timer goes first: if it fired after this point, the loop would
                             // start with no count left to end it.
                             tickDelay.Dispose();
                             if (tickChannel >= 0) audio->StopSound(tickChannel, 0);
                             tickChannel = -1;
                         })
                         .Subscribe([this, ls, s, ss](float t) {
                             totalScore->SetText(Grouped(static_cast<int>(std::lround(ls + (s - ls) * t))));
                             // With t running to 1 this ends at exactly 0, and the label then
                             // loses its plus sign.
                             const int round = static_cast<int>(std::lround(ss * (1 - t)));
                             shotScore->SetText(round > 0 ? "+" + Grouped(round) : Grouped(round));
                         });
    } else {
        totalScore->SetText(Grouped(s));
    }
    // Stored at once and not when the count ends, so a change that interrupts the count still
    // starts from the true total.
    lastTotalScore = s;
}

void IngameUI::OnCounted(int left) {
    roundTimer->SetText(ClockDisplay(left));
    // 10 already ticks, 11 does not.
    if (left <= 10) audio->PlaySoundEffect(sounds.tickTack, false);
}

void IngameUI::OnGameOver(GameController::GameOverType t) {
    if (t == GameController::GameOverType::NONE) return;
    // A round cut short by the clock adds nothing. The player is told beside "TIME OUT",
    // while the match is still in view, why its points vanish: the round's score is
    // struck through and the panel under the scores says so until the match is left.
    if (t == GameController::GameOverType::TIMEOUT && controller->ShotScore.Value() > 0 &&
        controller->Throw.Value() > 0 && controller->Throw.Value() < GameController::THROW_COUNT) {
        // Reached when the throw value lies between 1 and THROW_COUNT - 1 and the round has
        // points. The label's text is reused as it stands, so +60 keeps its sign and grouping
        // under the stroke.
        shotScore->SetText("<s>" + shotScore->GetText() + "</s>");
        tutorialText->Show(Localization::Get("roundNotCounted"), InfoText::Size::CURRENT, nullptr);
    }
    // Every end other than REGULAR is presented as a time out, NONE having returned above. The
    // view is switched off in the completion callback, after the banner's sequence.
    RunSequence({t == GameController::GameOverType::REGULAR ? PresentationEvent::GAME_FINISHED : PresentationEvent::TIME_OUT},
                [this] { SetViewActive(false); });
}

void IngameUI::StopTimer() { clock->StopClock(); }

void IngameUI::RunSequence(const std::vector<PresentationEvent>& events, std::function<void()> callback) {
    sequencer->RunSequence(events, std::move(callback));
}

// Both branches reach StartGame through the sequencer's completion callback. A first-time player
// gets the tutorial event before it, anyone else an empty list.
void IngameUI::CheckTutorial(std::function<void()> callback) {
    Engine::Ref<IngameUI> self = this;
    auto start = [self, callback] {
        if (self) self->StartGame(callback);
    };
    if (Settings::IsFirstTimePlayer()) {
        RunSequence({PresentationEvent::TUTORIAL}, start);
    } else {
        RunSequence({}, start);
    }
}

void IngameUI::ShowTutorial(std::function<void()> callback) { RunSequence({PresentationEvent::TUTORIAL}, std::move(callback)); }

// The clock starts in the completion callback of the GAME ON sequence, so the banner costs the
// player no round time. The caller's callback runs before that and might end the HUD, which is why
// self is tested after it and not before.
void IngameUI::StartGame(std::function<void()> callback) {
    Engine::Ref<IngameUI> self = this;
    RunSequence({PresentationEvent::GAME_ON}, [self, callback] {
        if (callback) callback();
        if (self) self->clock->StartClock();
    });
}

void IngameUI::ShowRoundBonus(std::function<void()> callback) {
    // With the celebration switched off the callback runs inside this call, so a caller must not
    // count on it coming later.
    if (!Settings::ShowPerfectRound()) {
        if (callback) callback();
        return;
    }
    RunSequence({PresentationEvent::ROUND_BONUS}, std::move(callback));
}

void IngameUI::ShowMessage(const std::string& s, InfoText::Effect effect, std::function<void()> callback) {
    // The text does not travel with the event: HandleEvent reads presentationData when the event's
    // turn comes, so it has to stay unchanged until then.
    presentationData = s;
    const PresentationEvent e = effect == InfoText::Effect::FLASH        ? PresentationEvent::FLASH_MESSAGE
                                : effect == InfoText::Effect::FLASH_FAST ? PresentationEvent::FLASHFAST_MESSAGE
                                                                         : PresentationEvent::MESSAGE;
    RunSequence({e}, std::move(callback));
}

void IngameUI::RunMessagePresentation(const std::string& s, std::function<void()> callback) {
    presentationData = s;
    RunSequence({PresentationEvent::WAIT, PresentationEvent::MESSAGE}, std::move(callback));
}

// The set passed as into owns the timer, so disposing that set cancels the pending action. The Ref
// is tested before the action runs, which lets an action use this without a test of its own.
void IngameUI::After(float seconds, std::function<void()> action, Engine::Rx::CompositeSubscription& into) {
    Engine::Ref<IngameUI> self = this;
    into.Add(Engine::Rx::MainThread().Timer(seconds).Subscribe([self, action](const auto&) {
        if (self) action();
    }));
}

// Presents one event and passes ready on to whatever finishes last, which for the banner cases is
// the closing of the banner. A new event needs a case that does the same, or the sequence has no
// signal to go on.
void IngameUI::HandleEvent(PresentationEvent e, std::function<void()> ready) {
    using E = PresentationEvent;
    using Fx = InfoText::Effect;
    const auto M = InfoText::Size::MEDIUM;
    switch (e) {
        case E::GAME_ON: infoText->Run(Upper(Localization::Get("GAME ON!")), Fx::FLASH, M, ready); return;
        case E::TIME_OUT:
            audio->FadeOutMusic();
            infoText->Run(Upper(Localization::Get("TIME OUT")), Fx::FLASH_FAST, M, ready);
            return;
        case E::GAME_FINISHED: {
            Engine::Ref<IngameUI> self = this;
            // The music fades BANNER_DELAY seconds after the banner starts, but ready depends on
            // the banner alone. The subscription is stored because the timer has to outlive this
            // call.
            bannerDelay = Engine::Rx::MainThread().Timer(BANNER_DELAY).Subscribe([self](const auto&) {
                if (self) self->audio->FadeOutMusic();
            });
            infoText->Run(Upper(Localization::Get("GAME FINISHED")), Fx::NONE, M, ready);
            return;
        }
        case E::ROUND_BONUS: {
            Engine::Ref<IngameUI> self = this;
            // Here nothing is shown until the delay has passed, and ready is handed on to
            // RoundBonus, which calls it after the celebration.
            bannerDelay = Engine::Rx::MainThread().Timer(BANNER_DELAY).Subscribe([self, ready](const auto&) {
                if (self) self->RoundBonus(ready);
            });
            return;
        }
        case E::MESSAGE: infoText->Run(presentationData, Fx::NONE, M, ready); return;
        case E::FLASH_MESSAGE: infoText->Run(presentationData, Fx::FLASH, M, ready); return;
        case E::FLASHFAST_MESSAGE: infoText->Run(presentationData, Fx::FLASH_FAST, M, ready); return;
        case E::GET_STARTING_PLAYER:
            // For this event presentationData is a flag and not a text: "1" picks the player's own
            // turn, anything else the opponent's.
            infoText->Run(Localization::Get(presentationData == "1" ? "yourTurn!" : "yourOpponentsTurn!"), Fx::NONE, M,
                          ready);
            return;
        case E::TUTORIAL: TutorialStart(ready); return;
        // Events without a case of their own, such as WAIT, show nothing here but must still
        // report ready.
        default: ready(); return;
    }
}

void IngameUI::RoundBonus(std::function<void()> ready) {
    // Vibration is optional, both as a service and as a player setting, whereas audio was checked
    // in Start.
    if (vibration && Settings::HapticFeedback()) vibration->Vibrate();
    // The music gives way to the celebration's sound within 0.1 s; the callback below brings it
    // back over 1 s.
    audio->MuteMusic(true, 0.1f);
    perfectChannel = audio->PlaySoundEffect(sounds.perfectRound, false);
    Engine::Ref<IngameUI> self = this;
    perfectRound->Show(false, [self, ready](bool killed) {
        if (!self) return;
        // A celebration that was killed has its sound faded over 0.5 s; one that ran to its end
        // lets the sound play out.
        if (killed && self->perfectChannel >= 0) self->audio->StopSound(self->perfectChannel, 0.5f);
        ready();
        self->audio->MuteMusic(false, 1.0f);
    });
}

void IngameUI::Update() {
    const Engine::Input& input = Engine::Runtime::Current().GetInput();
    if (!input.PointerDown()) return;
    // A tap anywhere: it cuts the opening banner short, ends the celebration, skips the tutorial.
    if (tutorialRunning) {
        // A running tutorial takes the tap alone, so the same tap does not reach the banner or the
        // celebration as well.
        TutorialSkip();
        return;
    }
    // Both get the tap without a check here whether a celebration or a sequence is running.
    perfectRound->Tap();
    sequencer->Tap();
}

}  // namespace Darts
