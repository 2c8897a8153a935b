#pragma once
// What the match calls in the layers below the game: the HUD and the UI
// controller, audio, the backend, achievements, analytics, ads, undo and the
// end-of-match report. The match owns these narrow interfaces; the app wires
// implementations (stand-ins that log until the real services exist) and
// tests wire recording fakes. Every call comes on the main thread; every
// continuation is called exactly once, on the main thread. Positions are world
// points, times seconds of game time.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/rx/Observable.h"
#include "game/HitInfo.h"

namespace Darts {

// The UI controller's forwards to the HUD, and the HUD's own hints.
class IMatchUI {
public:
    virtual ~IMatchUI() = default;
    // `pos`: the world point where the dart rests.
    virtual void ShowDartScore(const glm::vec3& pos, const BoardHitInfo& hitInfo, int bonus) = 0;
    // `pos`: the world point of the waiting dart (ignored when hiding).
    virtual void ShowFingerHelp(bool activate, const glm::vec3& pos) = 0;
    // While a presentation runs, throwing input is ignored.
    virtual bool IsPresentationRunning() const = 0;
    // Runs the tutorial if needed and "GAME ON!", then calls back and starts the match clock.
    virtual void CheckTutorial(std::function<void()> callback) = 0;
    virtual void ShowRoundBonus(std::function<void()> callback) = 0;
    // Stops the match clock.
    virtual void StopTimer() = 0;
    virtual void HideAllModals() = 0;
    virtual void ShowTooSlowHint() = 0;
    virtual void SetUndoTooltipVisible(bool visible) = 0;
    // The HUD view's active flag; a dart shows its grip marker only while it is true.
    virtual Engine::Rx::Observable<bool> Active() const = 0;
};

// Sound clips are names for now.
class IMatchAudio {
public:
    virtual ~IMatchAudio() = default;
    // Volume 0..1 (linear), pan -1 (left) .. 1, pitch as a factor of the clip's
    // own, delay in seconds. The track number, or -1 when nothing could play.
    virtual int PlaySoundEffect(const std::string& clip, float volume = 1, float pan = 0, float pitch = 1,
                                float delay = 0, bool loop = false) = 0;
    virtual void PlayMusic(const std::string& clip, bool loop = true, bool restart = true) = 0;
};

// The backend's running-total call; its answer is not awaited.
class IScoreUpdates {
public:
    using GameDataList = std::vector<nlohmann::json>;  // each a recorded GameData object
    virtual ~IScoreUpdates() = default;
    virtual void UpdateScore(int score, const std::optional<GameDataList>& gameData) = 0;
};

enum class AchievementGroup : int { BullseyeHit = 0, PerfectRound = 1, GamesPlayed = 2 };

class IMatchAchievements {
public:
    virtual ~IMatchAchievements() = default;
    virtual void IncrementGroup(AchievementGroup group) = 0;
    virtual void ReportPerfectRound(int count) = 0;
};

enum class ProgressionStatus : int { Start = 0, Complete = 1, Fail = 2 };

class IMatchAnalytics {
public:
    virtual ~IMatchAnalytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, float value) = 0;
    virtual void Progression(ProgressionStatus status, const std::string& name) = 0;
};

class IMatchAds {
public:
    virtual ~IMatchAds() = default;
    virtual void ShowBanner() = 0;
};

// Buying back a throw with soft currency: the wallet, the spend at the
// backend, the shop when the wallet is short, and the error box when the
// backend refuses. Amounts are whole units of soft currency.
class IUndoPurchase {
public:
    virtual ~IUndoPurchase() = default;
    virtual std::int64_t WalletBalance() const = 0;
    // `callback` gets the backend's error text, or nothing when the amount was spent.
    virtual void SpendSoftCurrency(int amount, std::function<void(std::optional<std::string> error)> callback) = 0;
    virtual void OpenShop(std::function<void()> closed) = 0;
    virtual void ShowErrorMessage(const std::string& text, std::function<void()> closed) = 0;
    // The spend for the player's economy log; `delta` is negative for a sink.
    virtual void LogResourceEvent(int delta, const std::string& type) = 0;
};

// The final score to the backend; ok is false when it could not be reported.
class IMatchReport {
public:
    virtual ~IMatchReport() = default;
    virtual void ReportScore(int score, std::function<void(bool ok)> callback) = 0;
};

// All of them; GameController refuses a set with a gap (naming the missing port).
// The pointers are borrowed: the services must outlive the binding that
// GameController::SetPorts returns.
struct MatchPorts {
    IMatchUI* ui = nullptr;
    IMatchAudio* audio = nullptr;
    IScoreUpdates* scores = nullptr;
    IMatchAchievements* achievements = nullptr;
    IMatchAnalytics* analytics = nullptr;
    IMatchAds* ads = nullptr;
    IUndoPurchase* undo = nullptr;
    IMatchReport* report = nullptr;

    // The name of the first missing port, or nothing.
    std::optional<std::string> Missing() const {
        if (!ui) return "ui";
        if (!audio) return "audio";
        if (!scores) return "scores";
        if (!achievements) return "achievements";
        if (!analytics) return "analytics";
        if (!ads) return "ads";
        if (!undo) return "undo";
        if (!report) return "report";
        return std::nullopt;
    }
};

}  // namespace Darts
