/*
 * Runs the chain from the tap to a match: a UI state change starts Enter, which asks the backend
 * for the tournaments and hands the first to the match session. Each failure ends in Refused,
 * which shows a box and then the start screen. The replies arrive through callbacks that hold a
 * weak pointer, so one that comes after destruction returns before touching any member.
 */
#include "app/game/FirstTournamentEntry.h"

#include "backend/API.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "services/Localization.h"
#include "services/MatchSession.h"
#include "ui/UIController.h"
#include "ui/UIHelpers.h"

namespace Darts {

using namespace Tandrel::Tournaments;

FirstTournamentEntry::FirstTournamentEntry(MatchSession& s, IMatchFlowScreens& sc) : session(s), screens(sc) {
    if (UIController* ui = Engine::ExistingInstance<UIController>())
        watch = ui->UIState.Changes().Subscribe([this](UIController::State state) {
            if (state == UIController::State::TOURNAMENT_VIEW && !entering) Enter();
        });
}

FirstTournamentEntry::~FirstTournamentEntry() {
    *alive = false;
    // The handler captures this, so it is taken off the UI state before the members go.
    watch.Dispose();
}

void FirstTournamentEntry::Enter() {
    entering = true;
    std::weak_ptr<bool> live = alive;
    API::GetTournaments([this, live](Result<std::vector<TournamentInfo>> list) {
        if (live.expired()) return;
        if (!list.IsOk() || list.Value().empty()) {
            Engine::Log::Error("NO OPEN TOURNAMENT: " + list.ErrorText());
            return Refused(Localization::Get("noMatches"));
        }
        const TournamentInfo tournament = list.Value().front();
        Engine::Log::Info("ENTER TOURNAMENT: " + std::to_string(tournament.id));
        // The fee is copied because the tournament is a local that is gone when the answer comes.
        session.EnterTournament(tournament, [this, live, fee = tournament.entryFee](bool ok, std::string error) {
            if (live.expired()) return;
            entering = false;
            if (ok) return;
            if (error == MatchSession::NOT_ENOUGH_CASH)
                return Refused(Localization::Get("insufficientFunds") + "\n" +
                               Localization::Format("insufficientFundsText", {UIHelpers::CashAmount(fee)}));
            Refused(Localization::Get("connectionLost"));
        });
    });
}

void FirstTournamentEntry::Refused(const std::string& text) {
    // Cleared before the box shows; left set, the subscription would ignore the next change to the
    // tournament view.
    entering = false;
    std::weak_ptr<bool> live = alive;
    screens.ShowError(text, [this, live] {
        if (live.expired()) return;
        screens.ShowTournamentView(true, [] {});
    });
}

}  // namespace Darts
