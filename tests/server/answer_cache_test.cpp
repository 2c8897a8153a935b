#include "ServerFixture.h"
#include "server/src/services/Leagues.h"

namespace ServerTests {
namespace {

// The home screen's poll is answered from kept answers while nothing it shows has changed.
// Each case polls until the answer is a kept one, changes the world without the poller's
// doing, and expects the very next poll to show it. On PostgreSQL the polls and the change
// go round three instances, each with its own kept answers.
class AnswerCacheTest : public ServerTest {
protected:
    void SetUp() override { StartServer(); }

    json Poll(const Player& p) { return Ok("/updates", {}, p.token); }
    // Polls until two answers in a row agree, so the next one can come from the cache.
    json Steady(const Player& p) {
        json last = Poll(p);
        for (json next = Poll(p); next != last; next = Poll(p)) last = next;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Poll(p), last);  // every instance keeps this one
        return last;
    }
};

TEST_F(AnswerCacheTest, OtherPlayersPointsMoveTheLeaguePlaceInTheNextPoll) {
    Player a = NewPlayer(), b = NewPlayer(), c = NewPlayer(), d = NewPlayer();
    Play(a, b);
    EXPECT_EQ(Steady(a)["current_league_rank"]["place"], 1);
    Play(c, d);
    Play(c, d);
    EXPECT_EQ(Poll(a)["current_league_rank"]["place"], 2);
}

TEST_F(AnswerCacheTest, TheOpponentFinishingOurMatchShowsInTheNextPoll) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t m = Start(a)["match"]["id"];
    Start(b);
    Submit(a, m, 1500);
    json waiting = Steady(a);
    ASSERT_EQ(waiting["matches"].size(), 1u);
    EXPECT_EQ(waiting["matches"][0]["status"], "open");
    EXPECT_EQ(waiting["win_streak"], 0);

    Submit(b, m, 1000);
    json done = Poll(a);
    ASSERT_EQ(done["matches"].size(), 1u);
    EXPECT_EQ(done["matches"][0]["status"], "complete");
    EXPECT_EQ(done["matches"][0]["player_scores"].size(), 2u);
    EXPECT_EQ(done["win_streak"], 1);
    EXPECT_EQ(done["wallet"]["sc"], waiting["wallet"]["sc"].get<std::int64_t>() + Cfg().FindTournament(1)->prize +
                                        Cfg().levelRewardBase);
    EXPECT_EQ(done["xp"]["level"], 2);
}

TEST_F(AnswerCacheTest, ExpiryAndTheSeasonsEndShowInTheNextPoll) {
    Player a = NewPlayer(), b = NewPlayer();
    Play(a, b);
    std::int64_t waiting = Start(a)["match"]["id"];
    json before = Steady(a);
    ASSERT_EQ(before["matches"].size(), 1u);
    EXPECT_EQ(before["matches"][0]["status"], "open");
    EXPECT_TRUE(before.contains("current_league_rank"));

    Advance(Cfg().matchExpirySeconds + 1);
    json expired = Poll(a);
    ASSERT_EQ(expired["matches"].size(), 1u);
    EXPECT_EQ(expired["matches"][0]["id"], waiting);
    EXPECT_EQ(expired["matches"][0]["status"], "expired");
    EXPECT_EQ(expired["wallet"]["sc"], before["wallet"]["sc"].get<std::int64_t>() + Cfg().FindTournament(1)->entryFee);

    Steady(a);
    auto season = TournamentServer::Leagues::SeasonAt(Cfg(), clock->NowSeconds());
    Advance(season.endsAt - clock->NowSeconds() + 1);
    json next = Poll(a);
    EXPECT_EQ(next["league_placements"].size(), 1u) << next;
    EXPECT_FALSE(next.contains("current_league_rank")) << next;
}

TEST_F(AnswerCacheTest, PicturesLinkToTheHostEachClientReached) {
    Player a = NewPlayer();
    Start(a);
    Steady(a);
    json body = {{"game_id", GAME_ID}, {"api_token", a.token}};
    for (const char* host : {"127.0.0.1:1234", "localhost:5678"}) {
        auto res = client->Post("/updates", {{"Host", host}}, body.dump(), "application/json");
        ASSERT_TRUE(res);
        json up = json::parse(res->body);
        std::string avatar = up["matches"][0]["player_scores"][0]["player"]["avatar_url"];
        EXPECT_EQ(avatar.rfind(std::string("http://") + host + "/", 0), 0u) << avatar;
    }
}

}  // namespace
}  // namespace ServerTests
