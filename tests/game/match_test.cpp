/*
 * Plays darts matches on the headless runtime and checks what they leave behind: the list of
 * entered states, the calls recorded in ports, and the controller's own values. Begin starts a
 * match, and the number given to it fixes which rules are drawn, so expected scores can be written
 * out by hand. Throws then come either from a bot, which plays on until the score report arrives,
 * or one at a time through ThrowAt. The records in ports pile up during a test, so a count covers
 * everything up to that point unless the test clears it.
 */
#include <numeric>

#include "MatchFixture.h"

using namespace DartsTest;
using Darts::AchievementGroup;
using Darts::BoardHitInfo;

namespace {

class MatchTest : public MatchFixture {
protected:
    // A bot that plays through touches; `target` may steer single throws off their rule.
    Darts::PlayerBotDriver& AddBot(std::function<glm::vec2(const Darts::RuleInfo&)> target = {}) {
        auto& o = rt.GetScene().CreateObject("PlayerBot");
        auto& bot = o.AddComponent<Darts::PlayerBotDriver>();
        bot.controller = gc;
        bot.frameTime = DT;
        // An empty function is not passed on, so the bot keeps the target choice it was built
        // with.
        if (target) bot.chooseTarget = std::move(target);
        return bot;
    }
    bool UntilReported(float maxSeconds = 300.0f) {
        bool reported = false;
        // The reported value is ignored: a report with false ends the wait just as one with true
        // does. The flag starts at false on each call, so the result is false when maxSeconds pass
        // without a report.
        auto s = gc->ScoreReported.Subscribe([&](bool) { reported = true; });
        return RunUntil([&] { return reported; }, maxSeconds);
    }
    int Entered(State s) const {
        return static_cast<int>(std::count_if(transitions.begin(), transitions.end(), [s](auto& t) { return t.first == s; }));
    }
    // The state entered after the n-th entry of `s`.
    State After(State s, int nth) const {
        int seen = 0;
        // The last entry has no successor, so the loop stops one short of it. Writing i + 1 <
        // size() also keeps an empty list from wrapping round, as size() - 1 would. The count nth
        // starts at 0 and seen grows only on a match: with AIM, THROW, AIM, END, After(AIM, 1)
        // skips index 0, matches at index 2 and returns END.
        for (std::size_t i = 0; i + 1 < transitions.size(); ++i)
            if (transitions[i].first == s && seen++ == nth) return transitions[i + 1].first;
        // Stands for "no such entry", so a comparison with the expected next state fails instead
        // of reading past the end.
        return State::WARM_UP;
    }
    // A dart here scores 0 with target NONE but still uses up a throw, which makes it the way to
    // spoil a round on purpose.
    glm::vec2 MissBand() const { return BoardCentre() + glm::vec2(0.0f, 0.2f); }
};

}  // namespace

TEST_F(MatchTest, NineRoundsPlayedByTouchFollowTheStateTable) {
    // Rounds 2 and 4 miss their third rule (into the miss band); the rest are perfect.
    AddBot([this](const Darts::RuleInfo& rule) {
        // Rounds and steps count from 0, so step 2 is the third rule and shot 8 the ninth round.
        // The value is read when the bot chooses its target, which lets one function serve the
        // whole match.
        const int shot = gc->Shot.Value();
        if (rule.step == 2 && (shot == 2 || shot == 4)) return MissBand();
        return Darts::PlayerBot::RuleTarget(*board, rule);
    });
    EXPECT_EQ(gc->CurrentState.Value(), State::TITLE);
    EXPECT_FALSE(board->gameObject().ActiveSelf()) << "the title hides the stage";
    // Undos must be on offer for the tooltip counted further down; with 0 uses it would not show
    // at all.
    gc->SetUndoTerms(2, 20, 1.5f);
    Begin(12345);
    EXPECT_TRUE(board->gameObject().ActiveSelf());
    ASSERT_TRUE(UntilReported());

    ASSERT_GE(transitions.size(), 2u);
    EXPECT_EQ(transitions.front().first, State::GAME_INTRO);
    EXPECT_EQ(transitions.back().first, State::END);
    // Time moves in steps of DT, so a state can last up to one frame more or less than its nominal
    // time; the 1e-6 absorbs rounding.
    EXPECT_NEAR(TimeIn(State::GAME_INTRO), 1.0, DT + 1e-6) << "intro, tutorial check, first rule";
    EXPECT_EQ(After(State::GAME_INTRO, 0), State::AIM);
    EXPECT_EQ(Entered(State::AIM), 27);
    EXPECT_EQ(Entered(State::THROW), 27);
    // Nine rounds of three throws make 27 aims and 27 throws. Only the first two throws of a round
    // lead to BETWEEN_THROWS, hence 9 x 2 = 18. The third leads to ROUND_BONUS after a perfect
    // round (7) or to NEXT_SHOT after a spoiled one (2).
    EXPECT_EQ(Entered(State::BETWEEN_THROWS), 18);
    for (int i = 0; i < 18; ++i) {
        EXPECT_NEAR(TimeIn(State::BETWEEN_THROWS, i), 0.1, DT + 1e-6);
        EXPECT_EQ(After(State::BETWEEN_THROWS, i), State::AIM);
    }
    EXPECT_EQ(Entered(State::NEXT_SHOT), 2);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(TimeIn(State::NEXT_SHOT, i), 1.0, DT + 1e-6);
    EXPECT_EQ(Entered(State::ROUND_BONUS), 7);
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(TimeIn(State::ROUND_BONUS, i), 1.0, DT + 1e-6);
    EXPECT_EQ(After(State::ROUND_BONUS, 6), State::END) << "the perfect last round shows its bonus first";
    EXPECT_EQ(ports.roundBonuses, 7);

    // Scores: every throw counted once; the total grows by whole rounds.
    ASSERT_EQ(gc->Results().size(), 27u);
    int sum = 0;
    // Score and bonus are kept apart in each hit, and the total must hold both.
    for (const BoardHitInfo& h : gc->Results()) sum += h.score + h.bonus;
    EXPECT_EQ(gc->TotalScore.Value(), sum);
    ASSERT_EQ(ports.scoreUpdates.size(), 9u);
    EXPECT_EQ(ports.scoreUpdates.back(), sum);
    EXPECT_EQ(ports.reportedScores, std::vector<int>{sum});
    EXPECT_EQ(gc->Shot.Value(), 9);
    EXPECT_EQ(gc->GameOver.Value(), GameOverType::REGULAR);
    // The end of the match clears the rule, so no target stays set from the last throw.
    EXPECT_EQ(gc->Rule.Value(), (Darts::RuleInfo{BoardTarget::NONE, -1, -1}));
    EXPECT_EQ(gc->PerfectCounter(), 7);
    // The counter runs over the whole match and a miss does not reset it: rounds 0 and 1 give 1
    // and 2, round 2 misses, round 3 gives 3, round 4 misses, and rounds 5 to 8 give 4 to 7.
    EXPECT_EQ(ports.perfectRounds, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ports.Count(ports.groups, AchievementGroup::PerfectRound), 7);
    EXPECT_EQ(ports.Count(ports.groups, AchievementGroup::GamesPlayed), 1);
    EXPECT_EQ(gc->MissedPerfectCount(), 2);
    EXPECT_EQ(std::count(ports.undoTooltip.begin(), ports.undoTooltip.end(), true), 1) << "at the second miss";
    ASSERT_EQ(ports.progressions.size(), 9u);
    EXPECT_EQ(ports.progressions[2], std::make_pair(Darts::ProgressionStatus::Fail, std::string("round_2")));
    EXPECT_EQ(ports.progressions[8], std::make_pair(Darts::ProgressionStatus::Complete, std::string("round_8")));
    EXPECT_EQ(ports.tutorialChecks, 1);
    EXPECT_EQ(ports.banners, 1);
    EXPECT_EQ(ports.music, std::vector<std::string>{"music_ingame"});
    EXPECT_EQ(ports.timerStops, 1);
    // Only whole elapsed seconds are taken off: after 12.9 seconds the clock has lost 12.
    EXPECT_EQ(clock->Remaining(), Darts::MatchClock::ROUND_TIME - static_cast<int>(clock->Elapsed()));
    EXPECT_FALSE(clock->IsRunning());
    EXPECT_TRUE(gc->DartObjects().empty());
}

// The three rules pay bonuses of 50, 100 and 150 in order, on top of the fields hit: (5 + 50) +
// (11 + 100) + (50 + 150) = 366. For the single rings the rule's number is the segment index, not
// its face value, so index 6 scores 5 and index 10 scores 11.
TEST_F(MatchTest, APerfectRoundScoresTheFieldsPlusThreeBonuses) {
    Begin(76);  // outer single index 6 (5), inner single index 10 (11), bullseye
    EXPECT_TRUE(UntilAimReady());
    EXPECT_EQ(gc->Rule.Value(), (Darts::RuleInfo{BoardTarget::RING_OUTER, 6, 0}));
    ThrowAt(RuleField());
    EXPECT_EQ(gc->Rule.Value(), (Darts::RuleInfo{BoardTarget::RING_INNER, 10, 1}));
    ThrowAt(RuleField());
    EXPECT_EQ(gc->Rule.Value(), (Darts::RuleInfo{BoardTarget::DOUBLEBULL, 50, 2}));
    EXPECT_EQ(gc->ShotScore.Value(), 5 + 50 + 11 + 100);
    EXPECT_EQ(gc->TotalScore.Value(), 0) << "the total grows only when the round ends";
    ThrowAt(BoardCentre());
    EXPECT_EQ(gc->ShotScore.Value(), 366);
    // The third throw closes the round, so the round's points are already in the total while the
    // bonus is still being shown.
    EXPECT_EQ(gc->TotalScore.Value(), 366);
    EXPECT_TRUE(gc->IsFulfilled(0));
    EXPECT_EQ(gc->CurrentState.Value(), State::ROUND_BONUS);
    ASSERT_EQ(ports.dartScores.size(), 3u);
    EXPECT_EQ(ports.dartScores[2].bonus, 150);
    EXPECT_EQ(ports.dartScores[2].hit.score, 50);
    EXPECT_EQ(ports.dartScores[2].hit.bonus, 150) << "the HUD gets the match's copy of the hit";
    EXPECT_EQ(gc->Results()[2].bonus, 150);
    EXPECT_TRUE(ports.HasEvent("hit_bonus_0"));
    EXPECT_TRUE(ports.HasEvent("hit_bonus_2"));
    EXPECT_TRUE(ports.HasEvent("Round_target_hit"));
    EXPECT_EQ(ports.Count(ports.groups, AchievementGroup::BullseyeHit), 1);
    // The bullseye that completes a perfect round: its rule sound, the centre cheer, the bull sounds.
    const std::vector<std::string> last(ports.sounds.end() - 4, ports.sounds.end());
    EXPECT_EQ(last[0], "bonus_target_3");
    // A search from position 0 can match only at the very start, so the result 0 means the name
    // begins with this prefix. What follows the prefix is left open.
    EXPECT_EQ(last[1].rfind("hit_center_", 0), 0u);
    EXPECT_EQ(last[2], "hit_target");
    EXPECT_EQ(last[3], "bullseye_1");
}

TEST_F(MatchTest, WrongSegmentMissAndTheBullRules) {
    Begin(209);  // outer single 18, inner single 2, outer bull
    EXPECT_TRUE(UntilAimReady());
    ThrowAt(Field(BoardTarget::RING_OUTER, 19));  // right ring, wrong segment
    EXPECT_FALSE(gc->RuleFulfilled.Value());
    EXPECT_EQ(gc->ShotScore.Value(), 10) << "the single 10 (segment 19)";
    EXPECT_EQ(ports.dartScores.back().bonus, 0);
    EXPECT_EQ(ports.sounds.back(), "hit_regular");
    EXPECT_EQ(gc->Throw.Value(), 1);

    ThrowAt(MissBand());
    EXPECT_EQ(gc->Results().back().score, 0);
    EXPECT_EQ(gc->Results().back().target, BoardTarget::NONE);
    EXPECT_EQ(ports.dartScores.size(), 1u) << "a miss shows no score";
    EXPECT_EQ(gc->Throw.Value(), 2) << "but still counts as a throw";

    // The next throw proves something only if the outer bull is really asked for, so another rule
    // stops the test here.
    ASSERT_EQ(gc->Rule.Value().target, BoardTarget::SINGLEBULL);
    ThrowAt(BoardCentre());  // a bullseye does not meet the outer bull's rule
    EXPECT_FALSE(gc->RuleFulfilled.Value());
    EXPECT_EQ(gc->Results().back().score, 50);
    EXPECT_EQ(gc->CurrentState.Value(), State::NEXT_SHOT);
    EXPECT_TRUE(ports.HasEvent("Round_target_missed"));

    // From here CheckRule is called directly with rules set by hand, without any throw. The last
    // two hits differ only in their first value, 20 against 5, and that value is what must equal
    // the rule's number 5. The 20 in fourth place is the same in both and does not decide.
    gc->Rule.Set({BoardTarget::DOUBLEBULL, 50, 2});
    EXPECT_TRUE(gc->CheckRule({50, BoardTarget::DOUBLEBULL, 0, 50, false, false, 0}));
    gc->Rule.Set({BoardTarget::RING_INNER, 5, 1});
    EXPECT_FALSE(gc->CheckRule({20, BoardTarget::RING_INNER, 0, 20, false, false, 0})) << "face value is not the index";
    EXPECT_TRUE(gc->CheckRule({5, BoardTarget::RING_INNER, 0, 20, false, false, 0}));
}

TEST_F(MatchTest, DartsOffTheScreenGoAtOnceDartsOffTheBoardStay) {
    Begin();
    ThrowAt(BoardCentre() + glm::vec2(0.26f, 0.0f), 1.0f);  // flicked to the right, past the edge
    const BoardHitInfo off = gc->Results().back();
    EXPECT_TRUE(off.outsideBoard);
    EXPECT_FALSE(off.outsideScreen);
    EXPECT_EQ(off.score, 0);
    EXPECT_EQ(ports.sounds.back(), "hit_outside");
    ASSERT_EQ(gc->DartObjects().size(), 1u);
    EXPECT_TRUE(gc->DartObjects()[0]) << "an off-board dart stays";

    // Tuned so steep that the dart flies over the top of the screen.
    Darts::Settings::AngleBase = 30.0f;
    ThrowAt(BoardCentre());
    Darts::Settings::ResetThrowParameters();
    const BoardHitInfo gone = gc->Results().back();
    EXPECT_TRUE(gone.outsideScreen);
    EXPECT_FALSE(gone.outsideBoard);
    EXPECT_EQ(gone.score, 0);
    EXPECT_EQ(ports.sounds.back().rfind("hit_outside_screen_", 0), 0u);
    // A destroyed dart keeps its place in the list, and its entry then tests as false. Code that
    // walks DartObjects has to check each entry before using it.
    ASSERT_EQ(gc->DartObjects().size(), 2u);
    EXPECT_FALSE(gc->DartObjects()[1]) << "destroyed at once";
    EXPECT_EQ(gc->CurrentState.Value(), State::BETWEEN_THROWS);
}

TEST_F(MatchTest, TheClockRunningOutMidFlightEndsTheMatchAtTheNextAim) {
    Begin(12345);
    ASSERT_TRUE(UntilAimReady());
    // Idle until half a second before the end, then throw the round's first dart.
    ASSERT_TRUE(RunUntil([&] { return clock->Elapsed() >= 179.45; }, 200.0f));
    EXPECT_FALSE(gc->IsTimeOut());
    // Kept from before the throw, so that the same dart can be asked later whether it is still
    // flying.
    Darts::Dart* dart = gc->CurrentDart();
    const auto plan = Darts::PlayerBot::PlanThrow(dart->transform().Position(), RuleField(),
                                                  Darts::ThrowArea::Of(*gc, *dart), 0.0f, DT);
    // The other tests read the result straight after ThrowAt, so by then the dart has landed. Here
    // the planned gesture is performed on its own, which leaves the dart in the air while the
    // clock runs out.
    Perform(plan.steps);
    ASSERT_EQ(gc->CurrentState.Value(), State::THROW);
    ASSERT_TRUE(RunUntil([&] { return gc->IsTimeOut(); }, 1.0f));
    EXPECT_TRUE(dart->IsFlying()) << "time ran out while the dart was in the air";
    // Reaching 0 raises the time-out flag without overwriting the stored number, so the 1 from the
    // second before is still there.
    EXPECT_EQ(gc->SecondsLeft(), 1) << "the last second counted stays";

    ASSERT_TRUE(RunUntil([&] { return gc->CurrentState.Value() == State::END; }, 2.0f));
    ASSERT_EQ(gc->Results().size(), 1u) << "the dart in flight was scored";
    EXPECT_EQ(gc->ShotScore.Value(), 5 + 50) << "its outer single 5 (segment 6) and bonus";
    // Read backwards from the end, the path is END, AIM, BETWEEN_THROWS: the time-out does not
    // break off the throw, and the match stops when the next aim is entered.
    const auto n = transitions.size();
    EXPECT_EQ(transitions[n - 1].first, State::END);
    EXPECT_EQ(transitions[n - 2].first, State::AIM) << "the match ends at the next aim";
    EXPECT_EQ(transitions[n - 3].first, State::BETWEEN_THROWS);

    ASSERT_TRUE(UntilReported(5.0f));
    EXPECT_EQ(gc->GameOver.Value(), GameOverType::TIMEOUT);
    EXPECT_FALSE(gc->IsTimeOut()) << "cleared by the end";
    // The round holds 55 points after one dart, but points move to the total only when a round is
    // finished. A score of 0 is still reported.
    EXPECT_EQ(gc->TotalScore.Value(), 0) << "the cut round adds nothing";
    EXPECT_TRUE(ports.scoreUpdates.empty());
    EXPECT_EQ(ports.reportedScores, std::vector<int>{0});
}

TEST_F(MatchTest, AnImperfectLastRoundGoesStraightToTheEnd) {
    AddBot([this](const Darts::RuleInfo& rule) {
        if (rule.step == 2 && gc->Shot.Value() == 8) return MissBand();
        return Darts::PlayerBot::RuleTarget(*board, rule);
    });
    Begin(42);
    ASSERT_TRUE(UntilReported());
    const auto n = transitions.size();
    EXPECT_EQ(transitions[n - 1].first, State::END);
    // The last throw leads directly to END, with neither NEXT_SHOT nor ROUND_BONUS between them.
    // The other eight rounds are perfect and account for the eight bonuses.
    EXPECT_EQ(transitions[n - 2].first, State::THROW);
    EXPECT_EQ(Entered(State::ROUND_BONUS), 8);
    EXPECT_EQ(gc->GameOver.Value(), GameOverType::REGULAR);
}

TEST_F(MatchTest, AbortingEndsLikeARegularEndWithTheCurrentTotal) {
    Begin(76);
    ASSERT_TRUE(UntilAimReady());
    ThrowAt(RuleField());
    ThrowAt(RuleField());
    ThrowAt(BoardCentre());  // round 0 perfect: 366
    ASSERT_TRUE(UntilAimReady());
    // This dart scores in a round that never finishes, so it must not appear in the reported 366.
    ThrowAt(RuleField());
    ASSERT_TRUE(UntilAimReady());
    gc->AbortGame();
    EXPECT_EQ(gc->CurrentState.Value(), State::END);
    EXPECT_EQ(ports.timerStops, 1);
    // END is entered at once, but GameOver follows about half a second later: it is still NONE
    // after 0.45 seconds and set after 0.55.
    rt.RunFor(0.45f, DT);
    EXPECT_EQ(gc->GameOver.Value(), GameOverType::NONE);
    rt.RunFor(0.1f, DT);
    EXPECT_EQ(gc->GameOver.Value(), GameOverType::REGULAR);
    EXPECT_EQ(ports.modalHides, 1);
    ASSERT_TRUE(UntilReported(4.0f));
    EXPECT_EQ(ports.reportedScores, std::vector<int>{366});
    EXPECT_EQ(ports.Count(ports.groups, AchievementGroup::GamesPlayed), 1);
}

TEST_F(MatchTest, SecondsLeftAndAFailedReport) {
    gc->SetSecondsLeft(50);
    EXPECT_EQ(gc->SecondsLeft(), 50);
    gc->SetSecondsLeft(0);
    EXPECT_TRUE(gc->IsTimeOut());
    EXPECT_EQ(gc->SecondsLeft(), 50);

    ports.reportOk = false;
    std::vector<std::string> errors;
    auto listen = Engine::Log::AddListener([&](Engine::Log::Level level, const std::string& line) {
        if (level == Engine::Log::Level::Error) errors.push_back(line);
    });
    // Empty until the callback runs, so comparing with false also proves that an answer came. No
    // frame is run in between, so the answer must arrive within the call.
    std::optional<bool> answer;
    gc->ReportScore(false, [&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, false);
    // Checked before the second report, because reportOk is still false then and another error
    // could join the list.
    EXPECT_EQ(errors, std::vector<std::string>{"SCORE REPORTING FAILED! "});
    gc->ReportScore(true, [](bool) {});
    EXPECT_EQ(ports.reportedScores.back(), 0) << "an aborted report sends 0";
}

// The tooltip points at the undo button: with nothing to buy it must not show.
TEST_F(MatchTest, TheUndoTooltipShowsOnlyWhenAnUndoIsPossible) {
    AddBot([this](const Darts::RuleInfo& rule) {
        if (rule.step == 2) return MissBand();
        return Darts::PlayerBot::RuleTarget(*board, rule);
    });
    struct Case {
        int uses;
        int undoUsedBefore;
        int tooltips;  // shown in a match that misses every third rule
    };
    // No uses, or an undo already made in the past, each suppress the tooltip for the whole match.
    // In the last case all nine rounds are missed but only 4 tooltips appear, so not every miss
    // brings one.
    const Case cases[] = {{0, 0, 0}, {2, 1, 0}, {2, 0, 4}};
    for (const Case& c : cases) {
        // The store and the tooltip record outlive a single match, so each case sets or clears
        // both before it begins.
        rt.Store().SetInt("UNDO_USED", c.undoUsedBefore);
        ports.undoTooltip.clear();
        gc->SetUndoTerms(c.uses, 20, 1.5f);
        Begin();
        ASSERT_TRUE(UntilReported());
        EXPECT_EQ(std::count(ports.undoTooltip.begin(), ports.undoTooltip.end(), true), c.tooltips)
            << c.uses << " uses, used before " << c.undoUsedBefore;
    }
}
