#pragma once
// Stand-ins for what the match calls below the game until the real HUD, UI
// controller, audio, backend, achievements, analytics, ads and undo exist.
// Each logs what it was asked ("PENDING ...") and does nothing else: no
// sound plays, nothing reaches a backend, and the score report answers that
// it could not be made. The one piece of the HUD that the match cannot do
// without, the match clock, runs here for real.
#include <functional>
#include <string>

#include "engine/rx/Subject.h"
#include "game/GameController.h"
#include "game/MatchClock.h"
#include "game/MatchPorts.h"

namespace Darts {

class PendingMatchServices : public IMatchUI,
                             public IMatchAudio,
                             public IScoreUpdates,
                             public IMatchAchievements,
                             public IMatchAnalytics,
                             public IMatchAds,
                             public IUndoPurchase,
                             public IMatchReport {
public:
    MatchPorts Ports() { return {this, this, this, this, this, this, this, this}; }
    // Puts the match clock into the scene, telling `controller`.
    void Attach(GameController& controller);
    MatchClock* Clock() const { return clock.Get(); }
    // Silences the "PENDING" lines (the headless match prints only its JSON).
    bool quiet = false;

    void ShowDartScore(const glm::vec3& pos, const BoardHitInfo& hitInfo, int bonus) override;
    void ShowFingerHelp(bool activate, const glm::vec3& pos) override;
    bool IsPresentationRunning() const override { return false; }
    void CheckTutorial(std::function<void()> callback) override;
    void ShowRoundBonus(std::function<void()> callback) override;
    void StopTimer() override;
    void HideAllModals() override;
    void ShowTooSlowHint() override;
    void SetUndoTooltipVisible(bool visible) override;
    Engine::Rx::Observable<bool> Active() const override { return active.AsObservable(); }

    int PlaySoundEffect(const std::string& clip, float volume, float pan, float pitch, float delay, bool loop) override;
    void PlayMusic(const std::string& clip, bool loop, bool restart) override;
    void UpdateScore(int score, const std::optional<GameDataList>& gameData) override;
    void IncrementGroup(AchievementGroup group) override;
    void ReportPerfectRound(int count) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, float value) override;
    void Progression(ProgressionStatus status, const std::string& name) override;
    void ShowBanner() override;
    // No wallet without a backend: an undo opens the (absent) shop.
    std::int64_t WalletBalance() const override { return 0; }
    void SpendSoftCurrency(int amount, std::function<void(std::optional<std::string>)> callback) override;
    void OpenShop(std::function<void()> closed) override;
    void ShowErrorMessage(const std::string& text, std::function<void()> closed) override;
    void LogResourceEvent(int delta, const std::string& type) override;
    void ReportScore(int score, std::function<void(bool ok)> callback) override;

private:
    void Note(const std::string& line) const;

    Engine::Rx::Property<bool> active{true};
    Engine::Ref<MatchClock> clock;
};

}  // namespace Darts
