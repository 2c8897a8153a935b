#pragma once
// The match flow's screens without a window: fades take their time on the game clock,
// the result window is closed at once ("close", back to the title), boxes are
// acknowledged. Every answer comes on a later frame, as from a real window.
#include <string>
#include <vector>

#include "services/MatchSession.h"

namespace Darts {

class HeadlessScreens : public IMatchFlowScreens {
public:
    int resultAnswer = -1;         // what the result window answers
    std::vector<std::string> shown;  // what a player would have seen, in order

    void FadeOut(float seconds, std::function<void()> done) override { Wait("fade out", seconds, std::move(done)); }
    void FadeIn(float seconds, std::function<void()> done) override { Wait("fade in", seconds, std::move(done)); }
    void ShowIngame(std::function<void()> done) override { Wait("INGAME", 0, std::move(done)); }
    void ShowTournamentView(bool, std::function<void()> done) override { Wait("TOURNAMENT_VIEW", 0, std::move(done)); }
    void ReplayTournament() override { shown.push_back("replay"); }
    void SelectPlayTab() override { shown.push_back("PLAY"); }
    void ShowResult(const Tandrel::Tournaments::MatchInfo&, std::function<void(int)> closed) override {
        shown.push_back("ResultWindow");
        Engine::Rx::MainThread().Post([closed, r = resultAnswer] { closed(r); });
    }
    void ShowLevelUp(const ServerInterface::LevelUpEvent& e, std::function<void()> closed) override {
        Wait("LevelUp " + std::to_string(e.Level), 0, std::move(closed));
    }
    void ShowError(const std::string& text, std::function<void()> closed) override {
        Wait("ERROR " + text, 0, std::move(closed));
    }

private:
    void Wait(std::string what, float seconds, std::function<void()> done) {
        shown.push_back(std::move(what));
        subs.Add(Engine::Rx::MainThread().Timer(seconds).Subscribe([done](const auto&) { done(); }));
    }
    Engine::Rx::CompositeSubscription subs;
};

}  // namespace Darts
