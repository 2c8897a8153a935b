/*
 * Follows matches from start to result through the JSON endpoints: pairing, hidden scores, entry
 * fees and prizes, aborts, expiry, streaks, levels and bots. Most tests start a match for one
 * player, let a second player or a bot take the other place, submit scores and compare the answers
 * with sums built from the server's config. Time passes only on the fixture's clock, so expiry and
 * bot waits are reached by advancing it. A finished match appears once in a player's updates, so
 * the order of those calls matters throughout.
 */
#include "ServerFixture.h"
#include "rules/RandomGenerator.h"
#include "rules/RuleDraw.h"

namespace ServerTests {
namespace {

class MatchesTest : public ServerTest {
protected:
    // Tests that need another config call StartServer again and then create the players they use
    // on that server.
    void SetUp() override { StartServer(); }

    // Finds a player's entry by id, or gives null when it is not listed, which is how the tests
    // tell a hidden score from a visible one. The pointer leads into the given match, so that JSON
    // must outlive it; a temporary lasts just to the end of the full expression.
    static const json* ScoreOf(const json& match, std::int64_t user) {
        for (auto& s : match["player_scores"])
            if (s["player"]["id"] == user) return &s;
        return nullptr;
    }
    // Not a neutral read: a match that has ended is handed out once and is gone from the next
    // answer. Keep the result when several fields of it are to be checked.
    json UpdatesOf(const Player& p) { return Ok("/updates", {}, p.token); }
};

TEST_F(MatchesTest, AnOpponentsScoreStaysHiddenUntilOursIsFinal) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    Submit(a, match, 1500);
    auto seesA = [&](const json& m) { return ScoreOf(m, a.id) != nullptr; };
    // b joins a match whose first score is final, and plays: no answer shows a's score.
    json start = Start(b);
    ASSERT_EQ(start["match"]["id"], match);
    EXPECT_FALSE(seesA(start["match"])) << start;
    json running = Ok("/update_score", {{"match_id", match}, {"score", 700}}, b.token);
    EXPECT_FALSE(seesA(running["match"])) << running;
    json updates = UpdatesOf(b);
    for (auto& m : updates["matches"]) EXPECT_FALSE(seesA(m)) << m;
    // The answer to b's own final score is the first that may list a's.
    json done = Submit(b, match, 1400);
    EXPECT_TRUE(seesA(done["match"])) << done;

    // Against a bot that plays at once the same holds from the start answer on.
    StartServer({{"bots", {{"enabled", true}, {"wait_seconds", 0}, {"players", {{{"name", "Quick (bot)"}, {"skill", 1.0}, {"country_code", "DE"}}}}}}});
    Player c = NewPlayer();
    // With no wait the bot is in the match from the start, yet one entry is listed until c has
    // submitted.
    json botStart = Start(c);
    EXPECT_EQ(botStart["match"]["player_scores"].size(), 1u) << botStart;
    EXPECT_EQ(UpdatesOf(c)["matches"][0]["player_scores"].size(), 1u);
    json botDone = Submit(c, botStart["match"]["id"], 100);
    EXPECT_EQ(botDone["match"]["player_scores"].size(), 2u);
}

TEST_F(MatchesTest, TwoPlayersArePairedOnOneSeedAndTheWinnerIsPaid) {
    Player a = NewPlayer(), b = NewPlayer();
    const auto& t = *Cfg().FindTournament(2);
    json startA = Start(a, 2);
    json startB = Start(b, 2);
    std::int64_t match = startA["match"]["id"];
    EXPECT_EQ(startB["match"]["id"], match);
    EXPECT_EQ(startB["match"]["random_seed"], startA["match"]["random_seed"]);
    // The fee is taken when the match starts, not when it is settled.
    EXPECT_EQ(startA["wallet"]["sc"], Cfg().startingSc - t.entryFee);
    EXPECT_EQ(startA["match"]["status"], "open");
    EXPECT_EQ(startA["match"]["prize"], t.prize);
    EXPECT_EQ(startA["random_avatar_urls"].size(), 8u);
    EXPECT_TRUE(startA["game_data"].is_array());

    json afterA = Submit(a, match, 1500);
    EXPECT_EQ(afterA["match"]["status"], "open");
    // While b plays, a's own entry is listed and b's running score is not.
    Ok("/update_score", {{"match_id", match}, {"score", 900}}, b.token);
    EXPECT_EQ(afterA["match"]["player_scores"].size(), 1u);
    EXPECT_EQ(Ok("/updates", {}, a.token)["matches"][0]["player_scores"].size(), 1u);

    json afterB = Submit(b, match, 1200);
    ASSERT_EQ(afterB["match"]["status"], "complete") << afterB;
    ASSERT_EQ(afterB["match"]["player_scores"].size(), 2u);
    // Both pointers lead into afterB, which stays unchanged while they are used.
    const json* mine = ScoreOf(afterB["match"], b.id);
    const json* theirs = ScoreOf(afterB["match"], a.id);
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ((*mine)["score"], 1200);
    EXPECT_EQ((*mine)["sc_won"], 0);
    EXPECT_EQ((*mine)["win_streak"], 0);
    EXPECT_EQ((*theirs)["sc_won"], t.prize);
    EXPECT_EQ((*theirs)["win_streak"], 1);
    EXPECT_EQ((*theirs)["xp_won"], Cfg().xpWin);
    EXPECT_EQ((*theirs)["league_points_won"], Cfg().leaguePointsWin);

    // The winner learns the result once from the updates; the loser already has it.
    json up = UpdatesOf(a);
    ASSERT_EQ(up["matches"].size(), 1u);
    EXPECT_EQ(up["matches"][0]["status"], "complete");
    // The win's experience also completes the first level, which pays its reward.
    ASSERT_EQ(Cfg().xpWin, Cfg().baseXp);
    EXPECT_EQ(up["xp"]["level"], 2);
    EXPECT_EQ(up["wallet"]["sc"], Cfg().startingSc - t.entryFee + t.prize + Cfg().levelRewardBase);
    EXPECT_EQ(up["win_streak"], 1);
    EXPECT_EQ(up["current_league_rank"]["place"], 1);
    // Each player has now seen the result, a through the updates and b in the answer to its
    // submission, so neither is told again.
    EXPECT_EQ(UpdatesOf(a)["matches"].size(), 0u);
    EXPECT_EQ(UpdatesOf(b)["matches"].size(), 0u);
}

TEST_F(MatchesTest, ScoresAreCheckedAndSubmittedOnce) {
    Player a = NewPlayer(), stranger = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    // A match of other players and one that does not exist get the same answer.
    EXPECT_EQ(ErrorOf(Call("/update_score", {{"match_id", match}, {"score", 100}}, stranger.token)), "Unknown match");
    EXPECT_EQ(ErrorOf(Call("/update_score", {{"match_id", 99999}, {"score", 100}}, a.token)), "Unknown match");
    // Submit hands back an error answer instead of failing the test, so refusals can be checked
    // through it.
    EXPECT_EQ(ErrorOf(Submit(a, match, -1)), "Key score is out of range");
    EXPECT_EQ(ErrorOf(Submit(a, match, 5000)), "Key score is out of range");
    // The two refused scores did not use up the one submission: 800 is still accepted.
    EXPECT_FALSE(Submit(a, match, 800).contains("error"));
    EXPECT_EQ(ErrorOf(Submit(a, match, 900)), "Score already submitted");
    EXPECT_EQ(ErrorOf(Call("/update_score", {{"match_id", match}, {"score", 900}}, a.token)), "Score already submitted");
    // The later attempts with 900 left the first accepted score in place.
    EXPECT_EQ((*ScoreOf(UpdatesOf(a)["matches"][0], a.id))["score"], 800);
}

TEST_F(MatchesTest, EntryFeeIsNeverOverdrawn) {
    Player a = NewPlayer();
    // Leaves exactly 10, which must be less than the fee of tournament 1 for the refusal below.
    Ok("/spend_soft_currency", {{"amount", static_cast<int>(Cfg().startingSc) - 10}}, a.token);
    EXPECT_EQ(ErrorOf(Call("/start_match", {{"tournament_info_id", 1}}, a.token)), "Not enough soft currency");
    EXPECT_EQ(ErrorOf(Call("/start_match", {{"tournament_info_id", 77}}, a.token)), "Unknown tournament");
    // Neither refusal may cost anything or leave a match behind.
    EXPECT_EQ(Balance(a), 10);
    EXPECT_EQ(UpdatesOf(a)["matches"].size(), 0u);
}

TEST_F(MatchesTest, DrawSplitsThePrize) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    Start(b);
    Submit(a, match, 700);
    json res = Submit(b, match, 700);
    const auto& t = *Cfg().FindTournament(1);
    ASSERT_EQ(res["match"]["status"], "complete");
    for (auto& s : res["match"]["player_scores"]) {
        // Each side gets half the prize by integer division.
        EXPECT_EQ(s["sc_won"], t.prize / 2);
        EXPECT_EQ(s["xp_won"], Cfg().xpDraw);
    }
    // There is no level reward in this sum, so the experience for a draw has to stay below what
    // the first level needs.
    EXPECT_EQ(Balance(a), Cfg().startingSc - t.entryFee + t.prize / 2);
}

TEST_F(MatchesTest, AbortRefundsOnlyBeforeTheFirstScore) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t first = Start(a)["match"]["id"];
    json aborted = Ok("/abort_match", {{"match_id", first}}, a.token);
    EXPECT_EQ(aborted["wallet"]["sc"], Cfg().startingSc);
    // A second abort is refused, so the fee cannot be refunded twice.
    EXPECT_EQ(ErrorOf(Call("/abort_match", {{"match_id", first}}, a.token)), "Match is not open");
    json up = UpdatesOf(a);
    ASSERT_EQ(up["matches"].size(), 1u);
    EXPECT_EQ(up["matches"][0]["status"], "aborted");
    EXPECT_EQ(UpdatesOf(a)["matches"].size(), 0u);

    // An aborted match is nobody's to join.
    std::int64_t second = Start(b)["match"]["id"];
    EXPECT_NE(second, first);
    // A running score is enough to end the right to abort; it need not be a final one.
    Ok("/update_score", {{"match_id", second}, {"score", 150}}, b.token);
    EXPECT_EQ(ErrorOf(Call("/abort_match", {{"match_id", second}}, b.token)), "Match already scored");
    EXPECT_EQ(Balance(b), Cfg().startingSc - Cfg().FindTournament(1)->entryFee);
}

TEST_F(MatchesTest, AJoinerWhoAbortsLeavesTheMatchOpenForSomeoneElse) {
    Player a = NewPlayer(), b = NewPlayer(), c = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    Submit(a, match, 1000);
    // b takes the free place beside a's final score. After the abort that place is free again, and
    // c gets the same match.
    EXPECT_EQ(Start(b)["match"]["id"], match);
    Ok("/abort_match", {{"match_id", match}}, b.token);
    EXPECT_EQ(Balance(b), Cfg().startingSc);
    EXPECT_EQ(Start(c)["match"]["id"], match);
    json res = Submit(c, match, 1100);
    EXPECT_EQ(res["match"]["status"], "complete");
    EXPECT_EQ(res["match"]["player_scores"].size(), 2u);
    // Status is told from each player's side: b sees an aborted match although the same match is
    // complete for a and c.
    EXPECT_EQ(UpdatesOf(b)["matches"][0]["status"], "aborted");
}

TEST_F(MatchesTest, AMatchNobodyJoinsExpiresAndIsRefunded) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    Submit(a, match, 1200);  // the match has been open for the time it took to play
    // Submitting already moved the clock by the fastest match time, so that is subtracted here.
    // The match is then 10 seconds short of its expiry, and the 20 seconds below carry it 10
    // seconds past.
    Advance(Cfg().matchExpirySeconds - 10 - Cfg().fastestMatchSeconds);
    EXPECT_EQ(UpdatesOf(a)["matches"][0]["status"], "open");
    Advance(20);
    json up = UpdatesOf(a);
    ASSERT_EQ(up["matches"].size(), 1u);
    EXPECT_EQ(up["matches"][0]["status"], "expired");
    // The fee comes back in full even though a had submitted a score.
    EXPECT_EQ(up["wallet"]["sc"], Cfg().startingSc);
    EXPECT_EQ(UpdatesOf(a)["matches"].size(), 0u);  // shown once
    EXPECT_NE(Start(b)["match"]["id"], match);        // expired matches are not joined
}

TEST_F(MatchesTest, AnUnfinishedSecondPlayerKeepsTheirRunningScoreAtExpiry) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    Start(b);
    Submit(a, match, 600);
    Ok("/update_score", {{"match_id", match}, {"score", 650}}, b.token);
    // With two players in the match, expiry settles it instead of refunding: b's last running
    // score of 650 counts as final, and the status is complete rather than expired.
    Advance(Cfg().matchExpirySeconds + 1);
    json up = UpdatesOf(a);
    ASSERT_EQ(up["matches"].size(), 1u);
    EXPECT_EQ(up["matches"][0]["status"], "complete");
    EXPECT_EQ((*ScoreOf(up["matches"][0], b.id))["score"], 650);
}

TEST_F(MatchesTest, StreakBonusIsPaidAtTheGoalAndTheCountStartsAgain) {
    // A goal of 2 is reached within the loop below, and 777 is easy to tell apart in the balance.
    StartServer({{"bots", {{"enabled", false}}}, {"win_streak", {{"bonus_count", 2}, {"bonus_sc", 777}}}});
    Player winner = NewPlayer(), loser = NewPlayer();
    std::int64_t before = Balance(winner);
    const auto& t = *Cfg().FindTournament(1);
    json last;
    for (int i = 0; i < 2; ++i) {
        // The loser opens the match, so the winner joins it and submits last; the winner's answer
        // then holds the result.
        std::int64_t m = Start(loser)["match"]["id"];
        Start(winner);
        Submit(loser, m, 100);
        last = Submit(winner, m, 2000);
    }
    // The match entry keeps the streak that was reached, while the player's own counter is already
    // back at 0.
    EXPECT_EQ((*ScoreOf(last["match"], winner.id))["win_streak"], 2);
    EXPECT_EQ(last["win_streak"], 0);
    EXPECT_EQ(last["win_streak_bonus_count"], 2);
    EXPECT_EQ(last["win_streak_bonus_sc"], 777);
    // A lower bound, because experience from two wins may add level rewards on top of the prizes
    // and the bonus.
    EXPECT_GE(last["wallet"]["sc"].get<std::int64_t>(), before + 2 * (t.prize - t.entryFee) + 777);
}

TEST_F(MatchesTest, LevelUpPaysTheLevelReward) {
    // 120 lies between 50, the cost of the first level, and 150, the cost of the first two, so one
    // win gains exactly one level.
    StartServer({{"bots", {{"enabled", false}}}, {"progression", {{"base_xp", 50}, {"xp_win", 120}}}});
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t m = Start(a)["match"]["id"];
    Start(b);
    Submit(b, m, 10);
    json res = Submit(a, m, 20);
    // 120 xp: level 1 needs 50, level 2 needs 100, leaving 70 inside level 2.
    EXPECT_EQ(res["xp"]["level"], 2);
    // 100 - 70 = 30 are still needed, and 70 / 100 gives the progress of 0.7.
    EXPECT_EQ(res["xp"]["xp_to_next_level"], 30);
    EXPECT_DOUBLE_EQ(res["xp"]["progress"].get<double>(), 0.7);
    EXPECT_EQ(res["xp"]["sc_reward"], Cfg().levelRewardBase);
    const auto& t = *Cfg().FindTournament(1);
    EXPECT_EQ(res["wallet"]["sc"], Cfg().startingSc - t.entryFee + t.prize + Cfg().levelRewardBase);
}

TEST_F(MatchesTest, ABotStepsInAfterTheWaitAndPlaysTheSameSeed) {
    StartServer(json::object());  // the built-in config: bots on, with a wait
    ASSERT_TRUE(Cfg().botsEnabled);
    ASSERT_GT(Cfg().botWaitSeconds, 0);
    Player a = NewPlayer();
    json start = Start(a);
    std::int64_t match = start["match"]["id"];
    Submit(a, match, 1500);  // the match has been open for the time it took to play
    // Together with the time spent on submitting, this stops one second before the bot's wait is
    // over; the next two seconds pass it by one.
    Advance(Cfg().botWaitSeconds - 1 - Cfg().fastestMatchSeconds);
    EXPECT_EQ(UpdatesOf(a)["matches"][0]["status"], "open");
    Advance(2);
    json up = UpdatesOf(a);
    ASSERT_EQ(up["matches"].size(), 1u);
    json m = up["matches"][0];
    ASSERT_EQ(m["status"], "complete") << m;
    ASSERT_EQ(m["player_scores"].size(), 2u);
    // The player's own entry is listed first, which puts the bot at index 1. The reference leads
    // into m, a copy that lives to the end of the test.
    const json& bot = m["player_scores"][1];
    EXPECT_NE(bot["player"]["name"].get<std::string>().find("(bot)"), std::string::npos);
    EXPECT_EQ(m["random_seed"], start["match"]["random_seed"]);
    // The bot's picture works like anyone's.
    auto url = bot["player"]["avatar_url"].get<std::string>();
    // The avatar address is absolute, and the client wants just the path, so the base address is
    // cut off its front.
    auto pic = client->Get(url.substr(BaseUrl().size()).c_str());
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->status, 200);
}

TEST_F(MatchesTest, WithTheWaitOffTheBotIsThereAtOnce) {
    StartServer({{"bots",
                  {{"enabled", true}, {"wait_seconds", 0}, {"players", {{{"name", "Rusty (bot)"}, {"skill", 0.0}, {"country_code", "US"}}}}}}});
    Player a = NewPlayer();
    json start = Start(a);
    std::int64_t match = start["match"]["id"];
    // The highest score this seed allows keeps a from losing. The full prize also needs the bot to
    // stay below it, as a draw would pay half; hence the skill of 0.
    json res = Submit(a, match, TournamentServer::ScoreLimits::MaxScore(start["match"]["random_seed"]));
    // The submission itself settles the match, with no further step of the clock.
    EXPECT_EQ(res["match"]["status"], "complete");
    EXPECT_EQ((*ScoreOf(res["match"], a.id))["sc_won"], Cfg().FindTournament(1)->prize);
}

TEST_F(MatchesTest, WithBotsOffAMatchOnlyWaitsForPlayers) {
    Player a = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    Submit(a, match, 900);
    // Far enough to show that time alone brings no opponent, yet short of the expiry that would
    // close the match.
    Advance(Cfg().matchExpirySeconds / 2);
    json up = UpdatesOf(a);
    EXPECT_EQ(up["matches"][0]["status"], "open");
    EXPECT_EQ(up["matches"][0]["player_scores"].size(), 1u);
}

}  // namespace
}  // namespace ServerTests
