// Scores no real match could produce: above what the seed's rules allow, or a whole match
// finished sooner than it can be played. Both are refused and change nothing.
#include "ServerFixture.h"
#include "server/src/services/Bot.h"

namespace ServerTests {
namespace {

using TournamentServer::ScoreLimits::MaxScore;

TEST(ScoreLimits, TheSeedsBestIsReachableAndNeverBeyondTheBoardsBest) {
    for (std::int64_t seed : {0x1234567890abLL, 0x10001LL, -0x7654321fedcbLL, 0x7fffffffffffffffLL}) {
        int best = MaxScore(seed);
        // A bot that meets every rule scores each ruled field and its bonus: never above the best.
        int perfect = TournamentServer::Bot::PlayMatch(seed, 1.0, 7).score;
        EXPECT_LE(perfect, best) << seed;
        EXPECT_GE(best, perfect) << seed;
        EXPECT_LT(best, TournamentServer::Bot::MAX_MATCH_SCORE) << seed;
        // Nine rounds of a 60 (or better) per dart at least.
        EXPECT_GE(best, 27 * 60) << seed;
    }
    EXPECT_NE(MaxScore(0x1234567890abLL), MaxScore(0x10001LL));
}

class ScorePlausibilityTest : public ServerTest {
protected:
    void SetUp() override { StartServer(); }
};

TEST_F(ScorePlausibilityTest, MadeUpScoresAreRefusedAndChangeNothing) {
    Player a = NewPlayer();
    json start = Start(a);
    std::int64_t match = start["match"]["id"];
    const int best = MaxScore(start["match"]["random_seed"]);
    auto score = [&](const char* path, int value) {
        return Call(path, {{"match_id", match}, {"score", value}}, a.token);
    };
    EXPECT_EQ(ErrorOf(score("/update_score", best + 1)), "Score is higher than this match allows");
    EXPECT_FALSE(score("/update_score", 300).contains("error"));
    // Right after the start a whole match cannot have been played; a 0 (a match left) can.
    EXPECT_EQ(ErrorOf(score("/submit_score", 500)), "Final score came sooner than a match can be played");
    Advance(Cfg().fastestMatchSeconds - 1);
    EXPECT_EQ(ErrorOf(score("/submit_score", 500)), "Final score came sooner than a match can be played");
    Advance(1);
    EXPECT_EQ(ErrorOf(score("/submit_score", best + 1)), "Score is higher than this match allows");
    // Nothing was taken: the running score stands and the best is still accepted once.
    json mine = Ok("/updates", {}, a.token)["matches"][0]["player_scores"][0];
    EXPECT_EQ(mine["score"], 300);
    json done = score("/submit_score", best);
    ASSERT_FALSE(done.contains("error")) << done;
    EXPECT_EQ(done["match"]["player_scores"][0]["score"], best);

    Player b = NewPlayer();
    std::int64_t left = Start(b)["match"]["id"];
    EXPECT_FALSE(Call("/submit_score", {{"match_id", left}, {"score", 0}}, b.token).contains("error"));
}

}  // namespace
}  // namespace ServerTests
