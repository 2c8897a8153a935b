#pragma once
// The heads-up display of a match: total and round scores, the darts left,
// the round lamps, the clock and the undo button; and the match's scripted
// presentations ("GAME ON!", the tutorial, the round bonus, the end banners,
// free messages) run one after another by the sequencer, while which the
// throwing input waits. It also shows each dart's points where it landed, the
// idle finger hint, the too-slow hint and the undo tooltip, and counts the
// match clock. Its widgets come from the HUD document (hud/Hud.json) on the
// UiCanvas of its own object. Main thread; times are seconds of game time.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCanvas.h"
#include "game/GameController.h"
#include "game/MatchClock.h"
#include "game/MatchPorts.h"
#include "ui/IIngamePresenter.h"
#include "ui/hud/InfoText.h"
#include "ui/hud/MatchDisplays.h"
#include "ui/hud/PerfectRound.h"
#include "ui/hud/PresentationSequencer.h"

namespace Darts {

class IVibration;

// The sounds the HUD plays itself (clip names, scene content).
struct HudSounds {
    std::string tickTack = "tick_tack";
    std::string scoreTick = "score_tick";
    std::string scoreTickNegative = "score_tick_negative";
    std::string perfectRound = "perfect_round";
    std::string firstThrow = "throw_1";
    std::string hitRegular = "hit_regular";
    std::vector<std::string> bonusTarget = {"bonus_target_1", "bonus_target_2", "bonus_target_3"};
};

// Plays the HUD's sounds and fades the music (the audio controller in the game).
class IHudAudio {
public:
    virtual ~IHudAudio() = default;
    // The effect track, or -1.
    virtual int PlaySoundEffect(const std::string& clip, bool loop) = 0;
    virtual void StopSound(int channel, float fadeSeconds) = 0;
    virtual void MuteMusic(bool mute, float seconds) = 0;
    virtual void FadeOutMusic() = 0;
};

class IngameUI : public Engine::Component, public IMatchUI, public IIngamePresenter {
public:
    using PresentationEvent = Darts::PresentationEvent;
    static constexpr int ROUND_TIME = MatchClock::ROUND_TIME;
    static constexpr const char* DOCUMENT = "ui/Hud.json";
    static constexpr const char* TEMPLATE = "Hud";
    static constexpr float BANNER_DELAY = 0.5f;
    static constexpr float TOO_SLOW_BLINK = 0.15f;  // seconds per change, ten changes
    static constexpr float TOOLTIP_FADE = 0.5f;

    // Wiring, before the first frame. All borrowed: the controller and the
    // services must outlive the HUD; `vibration` may stay null (no device).
    Engine::Ref<GameController> controller;
    IHudAudio* audio = nullptr;
    IVibration* vibration = nullptr;
    HudSounds sounds;

    // --- the match's view of the HUD (IMatchUI) ------------------------------
    void ShowDartScore(const glm::vec3& pos, const BoardHitInfo& hitInfo, int bonus) override;
    void ShowFingerHelp(bool activate, const glm::vec3& pos) override;
    bool IsPresentationRunning() const override { return sequencer && sequencer->IsSequenceRunning(); }
    void CheckTutorial(std::function<void()> callback) override;
    void ShowRoundBonus(std::function<void()> callback) override;
    void StopTimer() override;
    void HideAllModals() override {}
    void ShowTooSlowHint() override;
    void SetUndoTooltipVisible(bool visible) override;
    Engine::Rx::Observable<bool> Active() const override { return viewActive.AsObservable(); }

    // --- presentations ---------------------------------------------------------
    void Initialize(bool isSyncMatch) override;
    void CleanUp() override;
    void ShowTutorial(std::function<void()> callback);
    void StartGame(std::function<void()> callback);
    void RunSequence(const std::vector<PresentationEvent>& events, std::function<void()> callback);
    void ShowMessage(const std::string& s, InfoText::Effect effect, std::function<void()> callback);
    void RunMessagePresentation(const std::string& s, std::function<void()> callback) override;
    bool IsSequenceRunning() const { return IsPresentationRunning(); }
    bool IsViewActive() const override { return viewActive.Value(); }
    void ClearTutorial();

    // --- what tests and scripts look at ------------------------------------------
    MatchClock& Clock() const { return *clock; }
    Engine::Ui::Widget& Tree() const { return *tree; }
    InfoTextNew& Banner() const { return *infoText; }
    InfoText& TutorialText() const { return *tutorialText; }
    PerfectRound& Perfect() const { return *perfectRound; }
    ShotsDisplay& Shots() const { return *shotsDisplay; }
    RoundProgress& Rounds() const { return *roundProgress; }
    Engine::Ui::Text& TotalScoreText() const { return *totalScore; }
    Engine::Ui::Text& ShotScoreText() const { return *shotScore; }
    Engine::Ui::Text& ClockText() const { return *roundTimer; }
    Engine::Ui::Text& HitScoreText() const { return *hitScore; }
    Engine::Ui::Widget& SwipeFaster() const { return *swipeFaster; }
    Engine::Ui::OpacityGroup& UndoHint() const { return *undoHint; }
    Engine::Ui::OpacityGroup& Finger() const { return *tutorialFinger; }
    Engine::Ui::Button& UndoButton() const { return *btnUndo; }
    bool IsFingerActive() const { return isFingerActive; }
    Dart* FingerDart() const { return fingerDart.Get(); }
    // Fires when a tutorial ends, with whether it was skipped.
    Engine::Rx::Subject<bool> TutorialEnded;

    // The dart score's words: "Triple 20" for any triple (the face value), "Bullseye!", or the points.
    static std::string DartScoreText(const BoardHitInfo& h);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Bind();
    void HandleEvent(PresentationEvent e, std::function<void()> ready);
    void RoundBonus(std::function<void()> ready);
    void SetViewActive(bool b);
    void OnTotalScore(int s);
    void OnCounted(int secondsLeft);
    void OnGameOver(GameController::GameOverType t);
    void RefreshUndo();
    glm::vec2 WorldToHud(const glm::vec3& world) const;
    void After(float seconds, std::function<void()> action, Engine::Rx::CompositeSubscription& into);
    void SetFingerAlpha(float a);
    // tutorial
    void TutorialStart(std::function<void()> ready);
    void TutorialThrow(int k);
    void TutorialFinale();
    void TutorialSkip();
    void FingerRound();

    Engine::Ui::UiCanvas* canvas = nullptr;
    Engine::Ui::Widget* tree = nullptr;
    Engine::Ui::Widget* asyncUI = nullptr;
    Engine::Ui::Text *totalScore = nullptr, *shotScore = nullptr, *roundTimer = nullptr, *hitScore = nullptr;
    Engine::Ui::Widget* swipeFaster = nullptr;
    Engine::Ui::OpacityGroup* undoHint = nullptr;
    Engine::Ui::OpacityGroup* tutorialFinger = nullptr;
    Engine::Ui::Button* btnUndo = nullptr;
    Engine::Ui::Text* undoPrice = nullptr;
    Engine::Ui::Image* undoIcon = nullptr;
    std::array<glm::vec4, 3> undoLook{};  // the document's colours of the undo pill, its icon and price
    std::unique_ptr<InfoTextNew> infoText;
    std::unique_ptr<InfoText> tutorialText;
    std::unique_ptr<PerfectRound> perfectRound;
    std::unique_ptr<ShotsDisplay> shotsDisplay;
    std::unique_ptr<RoundProgress> roundProgress;
    std::unique_ptr<PresentationSequencer> sequencer;
    Engine::Ref<MatchClock> clock;
    Engine::Rx::Property<bool> viewActive{true};

    int lastTotalScore = 0;
    int currentShot = -1;
    std::string presentationData;
    bool isFingerActive = false;
    float fingerAlpha = 0;
    Engine::Ref<Dart> fingerDart;
    bool tooSlowRunning = false;
    int tickChannel = -1;
    int perfectChannel = -1;
    bool tutorialRunning = false;
    std::function<void()> tutorialReady;
    std::vector<Engine::Ref<Engine::GameObject>> tutorialDarts;

    Engine::Rx::CompositeSubscription bindings;
    Engine::Rx::Subscription scoreCount, dartScore, tooSlow, tooltip, bannerDelay, tickDelay;
    Engine::Rx::CompositeSubscription tutorialSteps, fingerSteps;
};

}  // namespace Darts
