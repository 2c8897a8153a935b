// Tournaments and matches against the real server: the list, the fee, the seed that both
// players draw their rules from, running and final scores, results in the updates, aborting.
#include "integration/IntegrationFixture.h"
#include "rules/RuleDraw.h"

namespace Integration {
namespace {

using namespace Tandrel::Tournaments;
using Status = MatchInfo::Status;

// Three tournaments for the tests to choose from: 7 costs 100 and pays 180, 8 costs 50 and pays
// 90, and 9 is free and pays nothing, which keeps fee and prize out of the balance. The wallet
// checks below repeat these numbers, so change them together.
nlohmann::json Tournaments() {
    // Orders out of line and one repeated, so the client's sorting shows.
    auto t = [](int id, int order, int fee, int prize) {
        // The parameters are texts even where they hold numbers, because the client hands them on
        // as a map of strings.
        return nlohmann::json{{"id", id},
                              {"order", order},
                              {"name", "T" + std::to_string(id)},
                              {"description", "d"},
                              {"entry_fee", fee},
                              {"prize", prize},
                              {"parameters", {{"UNDO_USES", "4"}, {"UNDO_COST", "25"}, {"UNDO_COST_INCREASE", "1.5"}}}};
    };
    return nlohmann::json::array({t(7, 2, 100, 180), t(8, 1, 50, 90), t(9, 2, 0, 0)});
}

// Base configuration without bots, so a match stays open until a second player of the test joins.
// It returns a fresh object each time, and tests that want a bot overwrite the "bots" entry before
// starting the server.
nlohmann::json Quiet() { return {{"bots", {{"enabled", false}}}, {"tournaments", Tournaments()}}; }

TEST_F(IntegrationTest, TournamentListComesSortedWithItsParameters) {
    StartServer(Quiet());
    SignIn("phone");
    auto res = Await<std::vector<TournamentInfo>>([](auto cb) { API::GetTournaments(cb); });
    ASSERT_TRUE(res.IsOk()) << res.ErrorText();
    const auto& list = res.Value();
    // Fatal because the checks below index the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, 8);
    EXPECT_EQ(list[1].id, 7);  // equal orders keep the backend's order
    EXPECT_EQ(list[2].id, 9);
    EXPECT_EQ(list[1].name, "T7");
    EXPECT_EQ(list[1].description, "d");
    EXPECT_EQ(list[1].entryFee, 100);
    EXPECT_EQ(list[1].prize, 180);
    // rfind with position 0 can only match at the very start, so this tests for a prefix.
    EXPECT_TRUE(list[1].iconUrl && list[1].iconUrl->rfind(server->BaseUrl() + "/images/", 0) == 0) << *list[1].iconUrl;
    EXPECT_EQ(list[1].parameters, (std::map<std::string, std::string>{
                                      {"UNDO_USES", "4"}, {"UNDO_COST", "25"}, {"UNDO_COST_INCREASE", "1.5"}}));
}

// Follows one match from start to payout: fee, seed, running score, final score, then the updates.
// The steps build on each other, as each balance is worked out from the one before.
TEST_F(IntegrationTest, MatchAgainstTheBotChargesTheFeeSeedsTheRulesAndPaysTheWinner) {
    auto patch = Quiet();
    // Skill 0.0 makes for an opponent that can be beaten, and a wait of 0 lets it join at once, so
    // the final score brings the result straight away.
    patch["bots"] = {{"enabled", true}, {"wait_seconds", 0}, {"players", {{{"name", "Dud (bot)"}, {"skill", 0.0}, {"country_code", "ES"}}}}};
    StartServer(patch);
    int me = SignIn("phone");
    const auto start = config.startingSc;

    auto started = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(7), cb); });
    ASSERT_TRUE(started.IsOk()) << started.ErrorText();
    const auto& match = started.Value().match;
    EXPECT_EQ(started.Value().wallet.sc, start - 100);
    // The score and abort calls take no match id; the client remembers the match it started.
    EXPECT_EQ(API::currentMatchId, match.id);
    EXPECT_EQ(match.GetStatus(), Status::Open);
    EXPECT_EQ(match.prize, 180);
    EXPECT_FALSE(started.Value().randomAvatarUrls.empty());
    // Fatal because the entry is dereferenced without a check further down.
    ASSERT_TRUE(match.GetMyScore());
    // With no wait the bot has joined and played already, but its score stays hidden until ours is in.
    EXPECT_FALSE(match.GetOpponentScore());
    // The match's rules follow from the seed the server handed out.
    ASSERT_NE(match.randomSeed, 0);
    // A second generator with the same seed, independent of the client's. Both are asked for the
    // same steps in the same order, and going through the steps twice shows that they stay in line
    // beyond the first draws.
    RandomGenerator reference(match.randomSeed);
    for (int step : {0, 1, 2, 0, 1, 2}) EXPECT_EQ(Darts::DrawRule(API::Random(), step), Darts::DrawRule(reference, step));

    // UpdateScore reports a score while the match goes on, so the status stays open; SubmitScore
    // below is the one that ends the player's part.
    auto running = Await<SubmitScoreResponse>([](auto cb) { API::UpdateScore(150, std::nullopt, cb); });
    ASSERT_TRUE(running.IsOk()) << running.ErrorText();
    EXPECT_EQ(running.Value().match.GetStatus(), Status::Open);
    EXPECT_EQ(running.Value().match.GetMyScore()->score, 150);

    PlayThrough();
    // The test does not choose the seed, so the score is worked out from it: the highest one the
    // server's limits allow for these rules. That leaves the bot no way to score more.
    const int best = TournamentServer::ScoreLimits::MaxScore(match.randomSeed);
    auto final = Await<SubmitScoreResponse>([&](auto cb) { API::SubmitScore(best, std::nullopt, cb); });
    ASSERT_TRUE(final.IsOk()) << final.ErrorText();
    const auto& r = final.Value();
    EXPECT_EQ(r.match.GetStatus(), Status::Won);
    ASSERT_TRUE(r.match.GetOpponentScore());
    EXPECT_EQ(r.match.GetOpponentScore()->player.name, "Dud (bot)");
    EXPECT_LT(r.match.GetOpponentScore()->score, best);
    EXPECT_EQ(r.match.GetMyScore()->player.id, me);
    EXPECT_EQ(r.match.GetMyScore()->scWon, 180);
    EXPECT_EQ(r.winStreak, 1);
    EXPECT_EQ(r.winStreakBonusCount, config.streakBonusCount);
    EXPECT_EQ(r.winStreakBonusSc, config.streakBonusSc);
    // The win's experience reaches level 2, which pays its own reward.
    EXPECT_EQ(r.xp.level, 2);
    // The fee of 100 and the prize of 180 leave a gain of 80, and the reward for level 2 comes on
    // top.
    EXPECT_EQ(r.wallet.sc, start - 100 + 180 + config.levelRewardBase);

    // Played through again, so that the second submission is refused for being a second one.
    PlayThrough();
    auto again = Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(10, std::nullopt, cb); });
    EXPECT_EQ(again.Error(), "Score already submitted");

    // The result was handed out with the score: the updates only carry the player's state.
    auto updates = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    ASSERT_TRUE(updates.IsOk()) << updates.ErrorText();
    EXPECT_TRUE(updates.Value().matches.empty());
    // Equal balances also show that the refused second submission paid nothing.
    EXPECT_EQ(updates.Value().wallet.sc, r.wallet.sc);
    EXPECT_EQ(updates.Value().winStreak, 1);
    EXPECT_EQ(updates.Value().xp.level, 2);
}

// Wins three matches in a row with the goal set to three, so the last round reaches the goal and
// the two before it do not.
TEST_F(IntegrationTest, StreakGoalShowsInTheMatchEntryAndPaysTheBonus) {
    auto patch = Quiet();
    patch["bots"] = {{"enabled", true},
                     {"wait_seconds", 0},
                     {"players", {{{"name", "Dud (bot)"}, {"skill", 0.0}, {"country_code", "ES"}}}}};
    // Set here rather than left to the defaults, so the loop below can count on three wins and
    // recognise the bonus.
    patch["win_streak"] = {{"bonus_count", 3}, {"bonus_sc", 777}};
    StartServer(patch);
    SignIn("phone");
    for (int win = 1; win <= 3; ++win) {
        // Tournament 9 has no fee and no prize, so neither one blurs the bonus in the balance.
        auto started = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(9), cb); });
        ASSERT_TRUE(started.IsOk()) << started.ErrorText();
        // Every match of the process draws the rules a fresh generator draws from its seed.
        RandomGenerator fresh(started.Value().match.randomSeed);
        // Catches a client generator that is not seeded again: from the second win on it would
        // still carry the state of the match before.
        for (int step : {0, 1, 2}) EXPECT_EQ(Darts::DrawRule(API::Random(), step), Darts::DrawRule(fresh, step));
        // Read after the start and before the score, so the difference below holds only what the
        // submission paid. The number is copied out before the temporary response is gone.
        auto before = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); }).Value().wallet.sc;
        PlayThrough();
        const int best = TournamentServer::ScoreLimits::MaxScore(started.Value().match.randomSeed);
        auto res = Await<SubmitScoreResponse>([&](auto cb) { API::SubmitScore(best, std::nullopt, cb); });
        ASSERT_TRUE(res.IsOk()) << res.ErrorText();
        const auto& r = res.Value();
        ASSERT_EQ(r.match.GetStatus(), Status::Won);
        EXPECT_EQ(r.winStreakBonusCount, 3);
        EXPECT_EQ(r.winStreakBonusSc, 777);
        // The game reads the goal from its own entry in the match; the streak then starts over.
        EXPECT_EQ(r.match.GetMyScore()->winStreak, win);
        EXPECT_EQ(r.winStreak, win == 3 ? 0 : win);
        if (win == 3) {
            // At least, not exactly, because a level reward may be paid with the same win.
            EXPECT_GE(r.wallet.sc - before, 777);
        }
    }
}

// Plays both sides of a match by switching accounts on one client. The player who submits last
// gets the result in the response; the one who finished first gets it from the updates.
TEST_F(IntegrationTest, TwoPlayersShareTheSeedAndSeeTheOutcomeFromTheirSide) {
    StartServer(Quiet());
    // Both sign in up front only to learn their ids, which the checks compare with the opponent
    // entries.
    int anna = SignIn("anna");
    int ben = SignIn("ben");

    // Anna opens a match with game data, plays and waits for an opponent.
    SignIn("anna");
    auto a = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(8), cb); });
    ASSERT_TRUE(a.IsOk()) << a.ErrorText();
    // The payload is JSON kept as text inside JSON, hence the escaped quotes. It has to reach the
    // opponent as that same string.
    GameData throwData(nlohmann::json::parse(R"({"timestamp": 1.5, "payload": "{\"dart\": 3}"})"));
    auto sent = Await<SubmitScoreResponse>([&](auto cb) {
        PlayThrough();
        API::SubmitScore(300, std::vector<GameData>{throwData}, cb);
    });
    ASSERT_TRUE(sent.IsOk()) << sent.ErrorText();
    // Anna's score is final, but without an opponent there is no result yet.
    EXPECT_EQ(sent.Value().match.GetStatus(), Status::Open);

    // Ben joins the same match, draws the same rules and loses.
    SignIn("ben");
    auto b = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(8), cb); });
    ASSERT_TRUE(b.IsOk()) << b.ErrorText();
    EXPECT_EQ(b.Value().match.id, a.Value().match.id);
    EXPECT_EQ(b.Value().match.randomSeed, a.Value().match.randomSeed);
    // The opponent's recorded data arrives with the start of the match, before Ben has played.
    ASSERT_EQ(b.Value().gameData.size(), 1u);
    EXPECT_EQ(b.Value().gameData[0], throwData);
    PlayThrough();
    auto lost = Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(200, std::nullopt, cb); });
    ASSERT_TRUE(lost.IsOk()) << lost.ErrorText();
    EXPECT_EQ(lost.Value().match.GetStatus(), Status::Lost);
    EXPECT_EQ(lost.Value().match.GetOpponentScore()->player.id, anna);
    // Anna's score is revealed now because Ben's own is in.
    EXPECT_EQ(lost.Value().match.GetOpponentScore()->score, 300);
    EXPECT_EQ(lost.Value().winStreak, 0);

    // Anna hears of her win in the updates, once.
    SignIn("anna");
    auto updates = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    ASSERT_TRUE(updates.IsOk()) << updates.ErrorText();
    ASSERT_EQ(updates.Value().matches.size(), 1u);
    const auto& won = updates.Value().matches[0];
    EXPECT_EQ(won.GetStatus(), Status::Won);
    EXPECT_EQ(won.GetOpponentScore()->player.id, ben);
    EXPECT_EQ(updates.Value().winStreak, 1);
    // The fee of 50 and the prize of 90 leave 40, plus the reward for reaching level 2. All of it
    // was credited while Ben was signed in.
    EXPECT_EQ(updates.Value().wallet.sc, config.startingSc - 50 + 90 + config.levelRewardBase);
    EXPECT_EQ(updates.Value().xp.level, 2);
    EXPECT_EQ(updates.Value().currentLeagueRank.place, 1);
    EXPECT_EQ(updates.Value().currentLeagueRank.player.id, anna);
    // Fetching the updates marks the result as delivered, so a second fetch brings no match.
    auto later = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    EXPECT_TRUE(later.Value().matches.empty());

    // A second match with equal scores is a draw for both and keeps Anna's streak.
    auto a2 = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(8), cb); });
    ASSERT_TRUE(a2.IsOk()) << a2.ErrorText();
    PlayThrough();
    ASSERT_TRUE(Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(120, std::nullopt, cb); }).IsOk());
    SignIn("ben");
    auto b2 = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(8), cb); });
    // Fatal, because the draw below only makes sense if both play the same match.
    ASSERT_EQ(b2.Value().match.id, a2.Value().match.id);
    PlayThrough();
    auto draw = Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(120, std::nullopt, cb); });
    EXPECT_EQ(draw.Value().match.GetStatus(), Status::Draw);
    SignIn("anna");
    auto drawn = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    ASSERT_EQ(drawn.Value().matches.size(), 1u);
    EXPECT_EQ(drawn.Value().matches[0].GetStatus(), Status::Draw);
    // A draw neither raises nor resets the streak: it is still the 1 from the first match.
    EXPECT_EQ(drawn.Value().winStreak, 1);
}

TEST_F(IntegrationTest, LargeScoreBodiesAreTakenAndOversizedOnesRefusedWithAText) {
    StartServer(Quiet());
    SignIn("phone");
    ASSERT_TRUE(Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(8), cb); }).IsOk());
    // Builds count records with timestamps 0.5, 1.5, 2.5 and so on. Each payload is 32 characters,
    // so 60 records carry about 2 KB of payload and 3000 about 96 KB, before the JSON around them.
    auto records = [](int count) {
        std::vector<GameData> list;
        for (int i = 0; i < count; ++i)
            list.emplace_back(nlohmann::json{{"timestamp", 0.5 + i}, {"payload", R"({"dart": "a throw of the match"})"}});
        return list;
    };
    // A few kilobytes: more than a web client sends without asking the server first.
    auto running = Await<SubmitScoreResponse>([&](auto cb) { API::UpdateScore(70, records(60), cb); });
    ASSERT_TRUE(running.IsOk()) << running.ErrorText();
    auto huge = Await<SubmitScoreResponse>([&](auto cb) { API::UpdateScore(80, records(3000), cb); });
    // The refusal has to arrive as a readable error from the server, not as a broken connection.
    EXPECT_EQ(huge.Error(), "Request body too large");
    PlayThrough();
    // The refused update must not harm the match: it still takes a final score, which replaces the
    // running 70.
    auto final = Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(90, std::nullopt, cb); });
    ASSERT_TRUE(final.IsOk()) << final.ErrorText();
    EXPECT_EQ(final.Value().match.GetMyScore()->score, 90);
}

// Covers an abort that succeeds and then the two refusals, using one wallet throughout, so the
// balance at the end depends on each step before it.
TEST_F(IntegrationTest, AbortRefundsTheFeeAndTheUpdatesReportIt) {
    StartServer(Quiet());
    SignIn("phone");
    auto started = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(7), cb); });
    ASSERT_TRUE(started.IsOk()) << started.ErrorText();
    EXPECT_EQ(started.Value().wallet.sc, config.startingSc - 100);

    auto aborted = Await<AbortMatchResponse>([](auto cb) { API::AbortMatch(cb); });
    ASSERT_TRUE(aborted.IsOk()) << aborted.ErrorText();
    // The full fee of 100 comes back, as if the match had not been started.
    EXPECT_EQ(aborted.Value().wallet.sc, config.startingSc);
    auto updates = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    ASSERT_TRUE(updates.IsOk()) << updates.ErrorText();
    // An aborted match is reported through the updates like a finished one.
    ASSERT_EQ(updates.Value().matches.size(), 1u);
    EXPECT_EQ(updates.Value().matches[0].id, started.Value().match.id);
    EXPECT_EQ(updates.Value().matches[0].GetStatus(), Status::Aborted);
    EXPECT_EQ(updates.Value().currentLeagueRank.place, 0);  // no league points yet

    // A scored match cannot be aborted; a fee the wallet cannot pay is refused.
    ASSERT_TRUE(Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(7), cb); }).IsOk());
    // One running score is enough to rule out the abort; the match does not have to be finished.
    ASSERT_TRUE(Await<SubmitScoreResponse>([](auto cb) { API::UpdateScore(40, std::nullopt, cb); }).IsOk());
    EXPECT_EQ(Await<AbortMatchResponse>([](auto cb) { API::AbortMatch(cb); }).Error(), "Match already scored");
    auto spend = Await<SpendSoftCurrencyResponse>([](auto cb) { API::SpendSoftCurrency(850, cb); });
    ASSERT_TRUE(spend.IsOk()) << spend.ErrorText();
    // This is the one check that needs a starting balance of exactly 1000: the first fee was
    // refunded, so 1000 - 100 - 850 leaves 50. Adjust the 850 if the starting balance changes.
    EXPECT_EQ(spend.Value().wallet.sc, 50);
    // 50 is left and the fee is 100, so the start is refused.
    auto poor = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(7), cb); });
    EXPECT_EQ(poor.Error(), "Not enough soft currency");
}

}  // namespace
}  // namespace Integration
