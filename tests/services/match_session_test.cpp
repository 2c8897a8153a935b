// A tournament match from entry to the way back: the backend's seed draws the rules,
// and a report that cannot be made is shown to the player before the title returns.
#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "game/PlayerBot.h"
#include "rules/RuleDraw.h"
#include "services/FacadeFixture.h"
#include "services/MatchSession.h"

namespace {

using Darts::GameController;
using Darts::ServerInterface;
using namespace Tandrel::Tournaments;

// Plays whole tournament matches through the match scene, the MatchSession and a running backend.
// Play signs in, builds the scene, installs the session as the port for reports and scores, lets a
// PlayerBotDriver throw, and enters the tournament; the tests then run frames until Finished fires
// or the controller reaches a state. RecordingScreens notes each screen as it is requested and
// posts the callback to the main thread, so the flow continues from the queue and not inside the
// call. The recorded list therefore gives the order of requests.
struct RecordingScreens : Darts::IMatchFlowScreens {
    std::vector<std::string> shown;
    void FadeOut(float, std::function<void()> done) override { Later("fade out", done); }
    void FadeIn(float, std::function<void()> done) override { Later("fade in", done); }
    void ShowIngame(std::function<void()> done) override { Later("INGAME", done); }
    void ShowTournamentView(bool, std::function<void()> done) override { Later("TOURNAMENT_VIEW", done); }
    void ReplayTournament() override { shown.push_back("replay"); }
    void SelectPlayTab() override { shown.push_back("PLAY"); }
    // The result window is closed with -1. The callback is captured by value because the parameter
    // is gone by the time the posted call runs.
    void ShowResult(const MatchInfo&, std::function<void(int)> closed) override {
        shown.push_back("ResultWindow");
        Engine::Rx::MainThread().Post([closed] { closed(-1); });
    }
    void ShowLevelUp(const ServerInterface::LevelUpEvent&, std::function<void()> closed) override { Later("LevelUp", closed); }
    void ShowError(const std::string& text, std::function<void()> closed) override { Later("ERROR " + text, closed); }
    void Later(std::string what, std::function<void()> done) {
        shown.push_back(std::move(what));
        Engine::Rx::MainThread().Post(done);
    }
};

class MatchSessionTest : public Testing::FacadeTest {
protected:
    // The order matters: the player must be signed in before entering, and the session needs the
    // finished controller. The rule subscription is in place before entry so that the first draw
    // is not missed.
    void Play() {
        StartServer();
        Start("phone");
        ASSERT_EQ(SignIn(), std::nullopt);
        scene = Darts::BuildMatchScene(*runtime, services.Ports());
        services.quiet = true;
        services.Attach(*scene.controller);
        session = std::make_unique<Darts::MatchSession>(*scene.controller, screens);
        // Takes the ports of the pending services and replaces two of them: reports and scores go
        // to the session under test, the others stay as they were.
        Darts::MatchPorts ports = services.Ports();
        ports.report = session.get();
        ports.scores = session.get();
        scene.portsBinding = scene.controller->SetPorts(ports);
        auto& bot = runtime->GetScene().CreateObject("PlayerBot").AddComponent<Darts::PlayerBotDriver>();
        bot.controller = scene.controller;
        rules = scene.controller->Rule.Changes().Subscribe([&](const Darts::RuleInfo& r) {
            // A rule with target NONE is not a draw. Recording it would shift the indices in drawn
            // against the generator that is replayed later.
            if (r.target != Darts::BoardTarget::NONE) drawn.push_back(r);
        });
        // While the match is played the server's clock follows the device's, so the final score
        // comes as long after the start as the match took to play.
        serverTime = runtime->AddFrameHook([this, carriedMs = 0.0]() mutable {
            // The server clock takes whole milliseconds, so the fraction is carried over. With
            // frames of 16.6 ms the first adds 16 and keeps 0.6, the second adds 17 and keeps 0.2;
            // cutting the fraction off would let the server fall behind the device.
            carriedMs += runtime->GetClock().unscaledDeltaTime * 1000.0;
            const auto whole = static_cast<std::int64_t>(carriedMs);
            carriedMs -= static_cast<double>(whole);
            clock->SetMs(clock->NowMs() + whole);
        });
        runtime->Step();
        // Stays empty until the callback arrives, which separates "no answer yet" from "entry
        // refused".
        std::optional<bool> entered;
        session->EnterTournament(Tournament(1), [&](bool ok, std::string) { entered = ok; });
        ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return entered.has_value(); }));
        ASSERT_TRUE(*entered);
    }
    // The frame hook and the rule subscription capture the fixture and the session refers to the
    // controller, so they are released before the base fixture tears down.
    void TearDown() override {
        serverTime.Dispose();
        rules.Dispose();
        session.reset();
        FacadeTest::TearDown();
    }

    Darts::PendingMatchServices services;
    RecordingScreens screens;
    Darts::MatchScene scene;
    std::unique_ptr<Darts::MatchSession> session;
    std::vector<Darts::RuleInfo> drawn;
    Engine::Rx::Subscription rules;
    Engine::Rx::Subscription serverTime;
};

TEST_F(MatchSessionTest, TheMatchDrawsTheRulesOfTheSeedTheBackendHandedOut) {
    Play();
    const std::int64_t seed = session->LastStart().match.randomSeed;
    // The entry fee has already left the starting balance of 1000 when Play returns.
    EXPECT_EQ(ServerInterface::Wallet().Value(), 1000 - Tournament(1).entryFee);
    std::optional<Darts::MatchSession::Outcome> outcome;
    auto sub = session->Finished.Subscribe([&](const auto& o) { outcome = o; });
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return outcome.has_value(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(outcome->reported);
    EXPECT_EQ(outcome->match.id, session->LastStart().match.id);

    // A second generator with the same seed replays the draws. The rules come in groups of three,
    // so rule 4 is drawn with index 1. Each draw advances the generator, so the comparison has to
    // start at the first rule and skip none.
    RandomGenerator fresh(seed);
    ASSERT_FALSE(drawn.empty());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i], Darts::DrawRule(fresh, static_cast<int>(i % 3))) << "rule " << i;
    ASSERT_TRUE(RunUntil([&] { return scene.controller->CurrentState.Value() == GameController::State::TITLE; }, 5));
    EXPECT_NE(std::find(screens.shown.begin(), screens.shown.end(), "ResultWindow"), screens.shown.end());
}

TEST_F(MatchSessionTest, TheTournamentSetsTheMatchsUndosAndTheirPrice) {
    Play();
    const auto& parameters = ServerInterface::Tournament.parameters;
    // The tournament delivers its parameters as text. Both must be above zero, otherwise a match
    // that ignored them could still pass with zeros.
    const int uses = std::stoi(parameters.at("UNDO_USES")), cost = std::stoi(parameters.at("UNDO_COST"));
    ASSERT_GT(uses, 0);
    ASSERT_GT(cost, 0);
    // The vector has the same count in both components.
    EXPECT_EQ(scene.controller->UndosLeft.Value(), glm::vec2(static_cast<float>(uses)));
    EXPECT_EQ(scene.controller->UndoPrice.Value(), cost) << "an undo is never free";
}

TEST_F(MatchSessionTest, AReportThatFailsIsShownAndThePlayerReturnsToTheTitle) {
    Play();
    // Waits for the end of the play before the backend is removed, so entering and playing succeed
    // and the report is what fails.
    ASSERT_TRUE(RunUntil([&] { return scene.controller->CurrentState.Value() == GameController::State::END; }, 400));
    server.reset();  // the backend goes away before the final score
    std::optional<Darts::MatchSession::Outcome> outcome;
    auto sub = session->Finished.Subscribe([&](const auto& o) { outcome = o; });
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return outcome.has_value(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(outcome->reported);
    ASSERT_TRUE(RunUntil([&] { return scene.controller->CurrentState.Value() == GameController::State::TITLE; }, 5));
    ASSERT_GE(screens.shown.size(), 5u);
    // Entering the match has recorded screens too, so the last five are compared; the size check
    // above keeps end() - 5 inside the list.
    const std::vector<std::string> tail(screens.shown.end() - 5, screens.shown.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ERROR Reporting score failed.", "fade out", "TOURNAMENT_VIEW", "PLAY",
                                              "fade in"}));
    EXPECT_EQ(std::count(screens.shown.begin(), screens.shown.end(), "ResultWindow"), 0);
}

}  // namespace
