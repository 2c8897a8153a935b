/*
 * Runs a backend match as a chain of callbacks: fee check and entry, fade, rules and optional
 * interstitial, play, score report, result windows and the way back. ReportScore stores the
 * outcome that OnScoreReported later shows and hands to Finished, so the report must be answered
 * before the controller's ScoreReported fires. Delays go through After, whose timers end with the
 * session. Backend and ad answers can arrive later than that, so callbacks that touch the session
 * first test a weak pointer to its alive flag.
 */
#include "services/MatchSession.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "game/Settings.h"
#include "services/AdController.h"
#include "services/GameEvents.h"

namespace Darts {

using namespace Tandrel::Tournaments;

MatchSession::MatchSession(GameController& c, IMatchFlowScreens& s) : controller(c), screens(s) {
    subscriptions.Add(controller.ScoreReported.Subscribe([this](bool ok) { OnScoreReported(ok); }));
    // A shot value of -1 means no round is running and reports nothing; 2 reports the start of
    // "round_2".
    subscriptions.Add(controller.Shot.Changes().Subscribe([](int shot) {
        if (shot != -1) GameEvents::Progression(Progression::Start, "round_" + std::to_string(shot));
    }));
}

MatchSession::~MatchSession() {
    *alive = false;
    subscriptions.Dispose();
}

// The timer is held in subscriptions, so destroying the session cancels it. The weak pointer is a
// second guard for an action that would still fire.
void MatchSession::After(float seconds, std::function<void()> action) {
    std::weak_ptr<bool> live = alive;
    subscriptions.Add(Engine::Rx::MainThread().Timer(seconds).Subscribe([live, action](const auto&) {
        if (!live.expired()) action();
    }));
}

void MatchSession::EnterTournament(const TournamentInfo& tournament, std::function<void(bool, std::string)> entered) {
    // Refusing here saves a backend call. A wallet equal to the fee passes: 100 covers a fee of
    // 100, 99 does not.
    if (ServerInterface::Wallet().Value() < tournament.entryFee) {
        Engine::Log::Info("ENTRY FEE NOT COVERED BY THE WALLET");
        return entered(false, NOT_ENOUGH_CASH);
    }
    // The tournament is set before the start request because StartMatch later reads its entry fee
    // and undo parameters from ServerInterface.
    ServerInterface::SetTournament(tournament);
    std::weak_ptr<bool> live = alive;
    ServerInterface::StartTournament([this, live, entered](bool ok, StartMatchResponse res) {
        if (live.expired()) return;
        if (!ok) return entered(false, "START TOURNAMENT FAILED");
        // Stored before entered is called, so the listener can already read LastStart. StartMatch
        // comes last, after the listener has heard of the success.
        lastStart = std::move(res);
        entered(true, "");
        StartMatch();
    });
}

MatchSession::UndoTerms MatchSession::TournamentUndoTerms() {
    // The whole text must be one non-negative number that fits the target type. "3" passes, while
    // "3x", " 3", "-1" and an int out of range are refused.
    const auto number = [](const char* key, auto& into) {
        const auto text = ServerInterface::GetTournamentParameter(key);
        if (!text) return false;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), into);
        return ec == std::errc() && end == text->data() + text->size() && into >= 0;
    };
    UndoTerms terms;
    // The finite test is needed because from_chars also accepts "inf" for a float. Values read
    // before a later one fails are discarded with terms, so no half-filled set gets out.
    if (number("UNDO_USES", terms.uses) && number("UNDO_COST", terms.cost) &&
        number("UNDO_COST_INCREASE", terms.increase) && std::isfinite(terms.increase))
        return terms;
    // Without a price the game cannot sell an undo: none is offered rather than a free one.
    Engine::Log::Error("UNDO TERMS NOT USABLE: " + ServerInterface::GetTournamentParameter("UNDO_USES").value_or("-") + " " +
                       ServerInterface::GetTournamentParameter("UNDO_COST").value_or("-") + " " +
                       ServerInterface::GetTournamentParameter("UNDO_COST_INCREASE").value_or("-"));
    return {};
}

void MatchSession::StartMatch() {
    // Undo: the tournament decides how often a match may take a dart back, and at what price.
    const UndoTerms terms = TournamentUndoTerms();
    controller.SetUndoTerms(terms.uses, terms.cost, terms.increase);
    GameEvents::LogEvent("match_start:bonus_attack", static_cast<float>(ServerInterface::Tournament.entryFee));
    GameEvents::Progression(Progression::Start, "match");
    // The in-game view is requested only once the fade-out is done, and StartMatchAPI runs when
    // that view reports back, about 0.8 seconds of game time after this call at the earliest.
    After(0.3f, [this] {
        screens.FadeOut(0.5f, [this] {
            Engine::Log::Info("MATCH BEGIN");
            screens.ShowIngame([this] { StartMatchAPI(); });
        });
    });
}

void MatchSession::StartMatchAPI() {
    Engine::Log::Info("START MATCH API");
    if (Settings::IsFirstTimePlayer()) GameEvents::LogEvent("first_async_started");
    Settings::SaveSettings(false);
    // The rules come from the seed the backend handed out with this match.
    controller.SetRuleGenerator(API::Random());
    // The rule generator must be set before BeginMatch on both paths. A first-time player goes
    // straight into the match; others begin once the interstitial calls back.
    if (Settings::IsFirstTimePlayer()) return controller.BeginMatch();
    std::weak_ptr<bool> live = alive;
    Engine::Instance<AdController>()->ShowInterstitial([this, live] {
        if (!live.expired()) controller.BeginMatch();
    });
}

// The answer's callback captures nothing of the session, so it may arrive after the session is
// gone. A failure is only logged and does not stop the match.
void MatchSession::UpdateScore(int score, const std::optional<GameDataList>&) {
    // The running total after each round; nobody waits for the answer.
    API::UpdateScore(score, std::nullopt, [](Result<SubmitScoreResponse> res) {
        if (!res.IsOk()) Engine::Log::Error("UPDATE SCORE FAILED: " + res.ErrorText());
    });
}

void MatchSession::ReportScore(int score, std::function<void(bool)> callback) {
    std::weak_ptr<bool> live = alive;
    ServerInterface::ReportScore(score, [this, live, callback](bool ok, MatchInfo match, ServerInterface::LevelUpEvent up) {
        if (live.expired()) return;
        // Set before the callback, so whatever the callback triggers finds the new outcome. A
        // failed report is stored too, with reported false.
        outcome = Outcome{ok, std::move(match), up};
        if (ok) GameEvents::LogEvent("wallet", static_cast<float>(ServerInterface::Wallet().Value()));
        callback(ok);
    });
}

void MatchSession::OnScoreReported(bool ok) {
    if (!ok) {
        screens.ShowError(REPORT_FAILED_TEXT, [this] {
            After(0.3f, [this] {
                screens.FadeOut(0.3f, [this] {
                    BackToMenu();
                    // Finished fires before the title is up, since BackToMenu only schedules the
                    // switch half a second ahead.
                    Finished.OnNext(outcome);
                });
            });
        });
        return;
    }
    GameEvents::LogEvent("time_remaining", static_cast<float>(controller.SecondsLeft()));
    GameEvents::LogEvent("async_score", static_cast<float>(controller.TotalScore.Value()));
    screens.ShowResult(outcome.match, [this](int res) {
        Engine::Log::Info("SUBMIT FINAL SCORE: " + std::to_string(controller.TotalScore.Value()));
        GameEvents::Progression(Progression::Complete, "match");
        GameEvents::LogEvent("async_score_submitted");
        if (auto* ads = Engine::Instance<AdController>()) ads->HideBanner();
        // The level-up check waits for the result window to close, so the two windows do not
        // overlap. The second pause is 0.3 seconds after a level-up window and zero without one.
        After(0.3f, [this, res] {
            CheckLevelUp(outcome.levelUp, [this, res](bool shown) {
                After(shown ? 0.3f : 0.0f, [this, res] {
                    if (res == 0) {
                        screens.ShowTournamentView(false, [this] { screens.ReplayTournament(); });
                    } else if (res == -1) {
                        screens.FadeOut(0.3f, [this] { BackToMenu(); });
                    }
                    // Fires for any result value, without waiting for the view change or fade
                    // started above. A listener must not assume the menu is already showing.
                    Finished.OnNext(outcome);
                });
            });
        });
    });
}

// done gets false at once without a level-up, or true when the window has closed, so the flow
// continues either way.
void MatchSession::CheckLevelUp(const ServerInterface::LevelUpEvent& levelUp, std::function<void(bool)> done) {
    if (!levelUp.IsLevelUp) return done(false);
    screens.ShowLevelUp(levelUp, [done] { done(true); });
}

// Both callers in this class fade to black first. The view, state and tab are changed before
// FadeIn, so the player does not see the switch.
void MatchSession::BackToMenu() {
    After(0.5f, [this] {
        screens.ShowTournamentView(true, [] {});
        controller.SetState(GameController::State::TITLE);
        screens.SelectPlayTab();
        screens.FadeIn(0.2f, [] {});
    });
}

}  // namespace Darts
