#pragma once
// What the match flow shows, on the UI controller's screens. Until the
// tournament screens exist the start screen stands in for them: a match ends back on
// the start screen, and its result shows in an information box. Main thread; the
// controller is the scene's UIController singleton.
#include <functional>
#include <string>

#include "services/MatchSession.h"

namespace Darts {


class MenuMatchScreens : public IMatchFlowScreens {
public:
    // Called with the match scene shown (true) or hidden (false): the board is drawn
    // only in a match.
    std::function<void(bool)> showMatch;

    void FadeOut(float seconds, std::function<void()> done) override;
    void FadeIn(float seconds, std::function<void()> done) override;
    void ShowIngame(std::function<void()> done) override;
    // The start screen, until the tournament view exists.
    void ShowTournamentView(bool immediately, std::function<void()> done) override;
    void ReplayTournament() override {}
    void SelectPlayTab() override {}
    // An information box with the outcome; its close answers -1 ("close").
    void ShowResult(const Tandrel::Tournaments::MatchInfo& match, std::function<void(int result)> closed) override;
    void ShowLevelUp(const ServerInterface::LevelUpEvent& levelUp, std::function<void()> closed) override;
    void ShowError(const std::string& text, std::function<void()> closed) override;
};

// The text of the result box: the outcome, the player's score, and the prize when won.
std::string ResultText(const Tandrel::Tournaments::MatchInfo& match, int myScore);

}  // namespace Darts
