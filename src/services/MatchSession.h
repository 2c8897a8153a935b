#pragma once
// A match against the backend, from the tournament screens and back: the entry with
// its fee, the backend's seed for the rules, the fade and interstitial before the
// intro, the running total after each round, the final report with the result and
// level-up windows, and the way back to the title. The screens are reached through
// IMatchFlowScreens; the match itself is the GameController's.
#include <functional>
#include <optional>
#include <string>

#include "engine/rx/Subject.h"
#include "engine/rx/Subscription.h"
#include "game/GameController.h"
#include "game/MatchPorts.h"
#include "services/ServerInterface.h"

namespace Darts {

// What the match flow needs of the UI (the UI controller, the fader and the result
// windows implement it). Every callback is called once, on the main thread.
class IMatchFlowScreens {
public:
    virtual ~IMatchFlowScreens() = default;
    // Screen to black and back; `seconds` of game time.
    virtual void FadeOut(float seconds, std::function<void()> done) = 0;
    virtual void FadeIn(float seconds, std::function<void()> done) = 0;
    virtual void ShowIngame(std::function<void()> done) = 0;
    // The tournament view, switched to with its transition or at once.
    virtual void ShowTournamentView(bool immediately, std::function<void()> done) = 0;
    virtual void ReplayTournament() = 0;
    virtual void SelectPlayTab() = 0;
    // The result window; `closed` gets 0 for "play again", -1 for "close".
    virtual void ShowResult(const Tandrel::Tournaments::MatchInfo& match, std::function<void(int result)> closed) = 0;
    virtual void ShowLevelUp(const ServerInterface::LevelUpEvent& levelUp, std::function<void()> closed) = 0;
    // An error message box with the one button "ok"; `text` is shown as it is.
    virtual void ShowError(const std::string& text, std::function<void()> closed) = 0;
};

class MatchSession : public IMatchReport, public IScoreUpdates {
public:
    // The player's own message when the wallet cannot pay the entry fee (a localization key).
    static constexpr const char* NOT_ENOUGH_CASH = "notEnoughCash";
    static constexpr const char* REPORT_FAILED_TEXT = "Reporting score failed.";

    struct Outcome {
        bool reported = false;
        Tandrel::Tournaments::MatchInfo match;
        ServerInterface::LevelUpEvent levelUp;
    };

    // Both borrowed for the session's life (main thread). Call Attach once the
    // controller has its ports (this session being its report and scores port).
    MatchSession(GameController& controller, IMatchFlowScreens& screens);
    ~MatchSession() override;

    // The play view's step: checks the fee against the wallet, enters the tournament at
    // the backend, then starts the match. `entered` hears (true, "") or (false, why).
    void EnterTournament(const Tandrel::Tournaments::TournamentInfo& tournament,
                         std::function<void(bool ok, std::string error)> entered);
    void StartMatch();
    void BackToMenu();

    // The current tournament's "UNDO_USES", "UNDO_COST" and "UNDO_COST_INCREASE"; no undo
    // (all zero) when one is missing or not a number.
    struct UndoTerms {
        int uses = 0, cost = 0;
        float increase = 1;
    };
    static UndoTerms TournamentUndoTerms();

    // The answer of the last start (match id, seed, wallet).
    const Tandrel::Tournaments::StartMatchResponse& LastStart() const { return lastStart; }
    // Fires when the flow of a match has ended (result seen, or the failure shown).
    Engine::Rx::Subject<Outcome> Finished;

    void ReportScore(int score, std::function<void(bool ok)> callback) override;
    void UpdateScore(int score, const std::optional<GameDataList>& gameData) override;

private:
    void StartMatchAPI();
    void OnScoreReported(bool ok);
    void CheckLevelUp(const ServerInterface::LevelUpEvent& levelUp, std::function<void(bool shown)> done);
    void After(float seconds, std::function<void()> action);

    GameController& controller;
    IMatchFlowScreens& screens;
    Tandrel::Tournaments::StartMatchResponse lastStart;
    Outcome outcome;
    Engine::Rx::CompositeSubscription subscriptions;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Darts
