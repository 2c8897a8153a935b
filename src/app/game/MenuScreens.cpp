/*
 * Turns the match flow's requests into UI states, fades and message boxes. Each request carries a
 * callback that moves the flow on, so the paths without a fade or a box call it too. The board
 * follows the UI state through showMatch, which may be left unset.
 */
#include "app/game/MenuScreens.h"

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "services/Localization.h"
#include "ui/Blende.h"
#include "ui/MessageBox.h"
#include "ui/UIController.h"
#include "ui/UIHelpers.h"

namespace Darts {

using Tandrel::Tournaments::MatchInfo;

namespace {

// Throws when the scene has no UI controller, so callers can use the reference without a test.
UIController& Ui() {
    UIController* ui = Engine::ExistingInstance<UIController>();
    if (!ui) throw std::logic_error("the game's screens need the UI controller in the scene");
    return *ui;
}

// Opens a one-button message box and runs the callback when it closes, whichever result it closes
// with. An empty callback is allowed.
void Box(MessageBoxType type, const std::string& text, bool closable, std::function<void()> closed) {
    auto* box = Ui().ShowModal<MessageBox>("MessageBox", [closed](int) {
        if (closed) closed();
    });
    if (!box) {
        Engine::Log::Error("NO MESSAGE BOX: " + text);
        // With no box there is nothing for the player to close, so the callback runs at once;
        // otherwise the flow would wait forever.
        if (closed) closed();
        return;
    }
    box->SetData(type, {Localization::Get("ok")}, text);
    if (!closable) {
        box->HideClose();
        box->allowClickOutside = false;
    }
}

}  // namespace

void MenuMatchScreens::FadeOut(float seconds, std::function<void()> done) {
    if (Blende* b = Engine::ExistingInstance<Blende>()) return b->FadeOut(seconds, std::move(done));
    // Without a Blende in the scene the callback runs inside this call, so it must not be empty.
    done();
}

void MenuMatchScreens::FadeIn(float seconds, std::function<void()> done) {
    if (Blende* b = Engine::ExistingInstance<Blende>()) return b->FadeIn(seconds, std::move(done));
    done();
}

void MenuMatchScreens::ShowIngame(std::function<void()> done) {
    // The state and the board are switched before the fade-in starts, so the picture that appears
    // is already the match.
    Ui().SetStateImmediately(UIController::State::INGAME);
    if (showMatch) showMatch(true);
    FadeIn(0.5f, std::move(done));
}

void MenuMatchScreens::ShowTournamentView(bool, std::function<void()> done) {
    if (showMatch) showMatch(false);
    // This also moves the state away from TOURNAMENT_VIEW, the one FirstTournamentEntry reacts to.
    Ui().SetStateImmediately(UIController::State::START_SCREEN);
    done();
}

void MenuMatchScreens::ShowResult(const MatchInfo& match, std::function<void(int)> closed) {
    // A match without a score of the player's own is shown with 0 points.
    const auto mine = match.GetMyScore();
    Box(MessageBoxType::INFO, ResultText(match, mine ? mine->score : 0), true, [closed] { closed(-1); });
}

void MenuMatchScreens::ShowLevelUp(const ServerInterface::LevelUpEvent& levelUp, std::function<void()> closed) {
    Box(MessageBoxType::INFO,
        Localization::Get("levelUp") + "\n" + Localization::Format("levelUpText", {std::to_string(levelUp.Level)}),
        true, std::move(closed));
}

void MenuMatchScreens::ShowError(const std::string& text, std::function<void()> closed) {
    Box(MessageBoxType::ERROR, text, true, std::move(closed));
}

std::string ResultText(const MatchInfo& match, int myScore) {
    std::string outcome;
    switch (match.GetStatus()) {
        case MatchInfo::Status::Won: outcome = Localization::Get("youWon"); break;
        case MatchInfo::Status::Lost: outcome = Localization::Get("youLost"); break;
        case MatchInfo::Status::Draw: outcome = Localization::Get("draw"); break;
        case MatchInfo::Status::Aborted: outcome = Localization::Get("aborted"); break;
        case MatchInfo::Status::Expired: outcome = Localization::Get("expired"); break;
        case MatchInfo::Status::Open: outcome = Localization::Get("waitResult"); break;
    }
    std::string text = outcome + "\n" + Localization::Format("points", {UIHelpers::ToCultureString(myScore, "N0")});
    // A won match with a prize of 5 gets three lines: outcome, points and prize. A prize of 0, or
    // any other outcome, leaves two.
    if (match.GetStatus() == MatchInfo::Status::Won && match.prize > 0)
        text += "\n" + Localization::Format("prize", {UIHelpers::CashAmount(match.prize)});
    return text;
}

}  // namespace Darts
