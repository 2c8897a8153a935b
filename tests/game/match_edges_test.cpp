// The match clock across long frames, leaving a match that has ended or is
// paused, the stage fitted again after the screen changed size, ports taken
// back, and a real-time throw.
#include "MatchFixture.h"

using namespace DartsTest;
using Darts::AchievementGroup;

namespace {

class MatchEdgesTest : public MatchFixture {
protected:
    bool UntilReported(float maxSeconds) {
        bool reported = false;
        auto s = gc->ScoreReported.Subscribe([&](bool) { reported = true; });
        return RunUntil([&] { return reported; }, maxSeconds);
    }
};

}  // namespace

// A frame that carries the clock past the end (a stalled device, a high time
// scale) must still run it out; otherwise the match never ends by time.
TEST_F(MatchEdgesTest, AFrameThatJumpsPastTheEndStillRunsTheClockOut) {
    struct Case {
        float before;  // seconds stepped in small frames first
        float jump;    // then one frame of this length
    };
    const Case cases[] = {{179.5f, 2.0f}, {0.0f, 500.0f}, {100.2f, 80.0f}};
    for (const Case& c : cases) {
        std::vector<int> counted;
        auto s = clock->Counted.Subscribe([&](int r) { counted.push_back(r); });
        clock->StartClock();
        if (c.before > 0) rt.RunFor(c.before, DT);
        ASSERT_NE(counted.back(), 0) << c.before;
        const int lastLeft = gc->SecondsLeft();
        rt.Step(c.jump);
        EXPECT_TRUE(gc->IsTimeOut()) << c.before << " + " << c.jump;
        EXPECT_EQ(counted.back(), 0) << c.before << " + " << c.jump;
        EXPECT_EQ(gc->SecondsLeft(), lastLeft) << "the time-out leaves the last seconds counted";
        const auto n = counted.size();
        rt.Step(5.0f);
        EXPECT_EQ(counted.size(), n) << "the end is counted once";
        clock->StopClock();
    }
}

// The exit of the settings window can be confirmed just after the match ended
// by itself (the confirmation box stays up until the end closes all windows):
// the match must not end a second time and report its score twice.
TEST_F(MatchEdgesTest, LeavingAMatchThatHasEndedOrNeverStartedDoesNothing) {
    gc->AbortGame();
    EXPECT_EQ(gc->CurrentState.Value(), State::TITLE) << "no match is running in the title";
    rt.RunFor(4.0f, DT);
    EXPECT_TRUE(ports.reportedScores.empty());
    EXPECT_EQ(ports.Count(ports.groups, AchievementGroup::GamesPlayed), 0);

    Begin(76);
    ASSERT_TRUE(UntilAimReady());
    gc->SetSecondsLeft(0);  // the clock runs out while aiming
    rt.Step(DT);
    ASSERT_EQ(gc->CurrentState.Value(), State::END);
    const double endedAt = rt.GetClock().time;
    rt.RunFor(0.2f, DT);
    gc->AbortGame();  // confirmed a moment too late
    double reportedAt = -1;
    auto s = gc->ScoreReported.Subscribe([&](bool) { reportedAt = rt.GetClock().time; });
    ASSERT_TRUE(UntilReported(5.0f));
    rt.RunFor(4.0f, DT);
    EXPECT_EQ(ports.reportedScores, std::vector<int>{0});
    EXPECT_NEAR(reportedAt - endedAt, 3.5, 2 * DT) << "0.5 s to the end continuation, then 3 s";
    EXPECT_EQ(ports.Count(ports.groups, AchievementGroup::GamesPlayed), 1);
    EXPECT_EQ(ports.timerStops, 1);
    EXPECT_EQ(gc->GameOver.Value(), GameOverType::TIMEOUT);
}

// After a resize the stage is fitted to the new screen, not to the panel of the
// first fit: the board's edge at the narrowed panel's right edge and the board
// at the panel's centre.
TEST_F(MatchEdgesTest, TheStageFitsAgainToTheNewScreenSize) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{1080, 1920}, {960, 540}, {540, 960}};
    for (const Case& c : cases) {
        rt.GetScreen().SetSize(c.width, c.height);
        scene.stage->Relayout();
        const float panelWidth = static_cast<float>(c.height) * 0.5f;
        const float rightEdge = (static_cast<float>(c.width) + panelWidth) * 0.5f;
        const glm::vec3 edge =
            scene.camera->WorldToScreenPoint(board->transform().Position() + glm::vec3(0.23f, 0.0f, 0.0f));
        EXPECT_NEAR(edge.x, rightEdge, 2.0f) << c.width << "x" << c.height;
        const glm::vec3 centre = scene.camera->WorldToScreenPoint(board->transform().Position());
        EXPECT_NEAR(centre.y, static_cast<float>(c.height) * 0.5f, 1.0f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(scene.stage->stagePanel.height, static_cast<float>(c.height));
    }
}

// Leaving the match while a pause is pending: the pause's continuation must
// not bring the match back (a new rule, a dart to throw, the clock started
// again) after it ended, nor lead to a second end and report.
TEST_F(MatchEdgesTest, LeavingDuringAPauseKeepsTheMatchEnded) {
    const State pauses[] = {State::GAME_INTRO, State::BETWEEN_THROWS, State::NEXT_SHOT};
    for (State pause : pauses) {
        if (gc->CurrentState.Value() != State::TITLE) gc->SetState(State::TITLE);
        ports.reportedScores.clear();
        ports.tutorialChecks = 0;
        Begin(76);
        if (pause != State::GAME_INTRO) {
            ASSERT_TRUE(UntilAimReady());
            ThrowAt(RuleField());
            if (pause == State::NEXT_SHOT) {
                ThrowAt(Field(BoardTarget::RING_OUTER, 3));  // the second rule missed
                ThrowAt(BoardCentre() + glm::vec2(0.0f, 0.2f));
            }
        }
        ASSERT_EQ(gc->CurrentState.Value(), pause) << Darts::ToString(pause);
        const auto rule = gc->Rule.Value();
        const std::size_t from = transitions.size();
        gc->AbortGame();
        rt.RunFor(5.0f, DT);
        EXPECT_EQ(transitions.size(), from + 1) << "only END after leaving in " << Darts::ToString(pause);
        EXPECT_EQ(gc->CurrentState.Value(), State::END) << Darts::ToString(pause);
        EXPECT_EQ(ports.reportedScores.size(), 1u) << Darts::ToString(pause);
        EXPECT_FALSE(clock->IsRunning()) << Darts::ToString(pause);
        EXPECT_TRUE(gc->DartObjects().empty()) << Darts::ToString(pause);
        if (pause == State::GAME_INTRO) {
            EXPECT_EQ(ports.tutorialChecks, 0);
        } else {
            EXPECT_EQ(gc->Rule.Value(), (Darts::RuleInfo{BoardTarget::NONE, -1, -1})) << "no new rule after " << ToString(rule.target);
        }
    }
}

// The HUD's presentations call back when they are done; a match left while
// one ran must stay ended when it does.
TEST_F(MatchEdgesTest, ATutorialCheckEndingAfterTheMatchWasLeftDoesNotBringItBack) {
    ports.holdPresentations = true;
    Begin();
    ASSERT_TRUE(RunUntil([this] { return ports.tutorialChecks == 1; }, 2.0f));
    gc->AbortGame();
    ports.heldPresentation();
    rt.RunFor(0.2f, DT);
    EXPECT_EQ(gc->CurrentState.Value(), State::END) << "after the tutorial check";
    EXPECT_EQ(gc->CurrentDart(), nullptr);
}

TEST_F(MatchEdgesTest, ARoundBonusEndingAfterTheMatchWasLeftDoesNotBringItBack) {
    Begin(76);  // a round whose rules the bot meets: outer 5, inner 11, bullseye
    ASSERT_TRUE(UntilAimReady());
    ThrowAt(RuleField());
    ThrowAt(RuleField());
    ports.holdPresentations = true;
    ThrowAt(BoardCentre());
    ASSERT_EQ(gc->CurrentState.Value(), State::ROUND_BONUS);
    ASSERT_TRUE(RunUntil([this] { return ports.roundBonuses == 1; }, 3.0f));
    gc->AbortGame();
    const auto achievements = ports.groups.size();
    ports.heldPresentation();
    rt.RunFor(1.5f, DT);
    EXPECT_EQ(gc->CurrentState.Value(), State::END) << "after the round bonus";
    EXPECT_EQ(gc->Throw.Value(), 3) << "no next round was prepared";
    EXPECT_EQ(ports.groups.size(), achievements);
}

TEST_F(MatchEdgesTest, WithItsPortsTakenBackTheControllerRefusesToRunUntilGivenNewOnes) {
    scene.portsBinding.Dispose();
    try {
        Begin();
        ADD_FAILURE() << "a match began without its ports";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "GameController: no ui port");
    }
    scene.portsBinding = gc->SetPorts(ports.Ports());
    Begin();
    EXPECT_EQ(gc->CurrentState.Value(), State::GAME_INTRO);
    EXPECT_TRUE(UntilAimReady());
}

// A real-time throw has no rules, but it lands, flashes and sounds like any dart.
TEST_F(MatchEdgesTest, ARealTimeThrowIsPresentedThroughTheSameLanding) {
    Begin();
    ASSERT_TRUE(UntilAimReady());
    gc->SetState(State::SYNC_GAME);
    std::vector<Darts::DartLanding> landings;
    auto heard = gc->Landed.Subscribe([&](const Darts::DartLanding& l) { landings.push_back(l); });
    const std::size_t results = gc->Results().size();
    ports.sounds.clear();

    Darts::Dart* dart = gc->CurrentDart();
    const glm::vec2 single6 = Field(BoardTarget::RING_OUTER, 0);
    Perform(Darts::PlayerBot::PlanThrow(dart->transform().Position(), single6, Darts::ThrowArea::Of(*gc, *dart), 0.0f,
                                        DT)
                .steps);
    ASSERT_TRUE(RunUntil([&] { return !landings.empty(); }, 5.0f));
    rt.Step(DT);

    ASSERT_EQ(landings.size(), 1u);
    EXPECT_FALSE(landings[0].ruled);
    EXPECT_EQ(landings[0].hit.target, BoardTarget::RING_OUTER);
    EXPECT_EQ(landings[0].hit.score, 6);
    EXPECT_EQ(gc->Results().size(), results) << "no rule, no score";
    EXPECT_TRUE(board->Field(BoardTarget::RING_OUTER, 0)->HitObject()->ActiveSelf()) << "the field flashes";
    ASSERT_EQ(ports.sounds.size(), 2u);
    EXPECT_EQ(ports.sounds[0].rfind("throw_", 0), 0u);
    EXPECT_EQ(ports.sounds[1], "hit_regular");
}
