/*
 * Checks the league table and the end of a season through the JSON endpoints. One test writes 45
 * standings straight into the database, so that places and page borders are known exactly. The
 * other earns points through played matches and moves the clock past the season's end, then
 * follows prizes, placements and the new empty table. Both take the season from the server's
 * config and the fixture's clock, so the clock must not cross a season's end between that lookup
 * and the checks that use it.
 */
#include "ServerFixture.h"
#include "server/src/services/Leagues.h"
#include "server/src/common/TimeText.h"

namespace ServerTests {
namespace {

class LeaguesTest : public ServerTest {
protected:
    void SetUp() override { StartServer(); }

    // Pages count from 0. The flag goes out as a JSON boolean because the endpoint refuses a
    // number in its place.
    json Rankings(const Player& p, int page, bool around, int size = 20) {
        return Ok("/league_rankings", {{"page_size", size}, {"page", page}, {"around_user", around}}, p.token);
    }
};

TEST_F(LeaguesTest, PagesOfTheTableAroundThePlayer) {
    std::vector<Player> players;
    for (int i = 0; i < 45; ++i) players.push_back(NewPlayer());
    auto season = TournamentServer::Leagues::SeasonAt(Cfg(), clock->NowSeconds());
    auto& db = server->GetService().GetDatabase();
    auto c = db.Acquire();
    // The league row goes in first, since each points row looks up its id by the season's start.
    // Points run from 1000 down to 956 without a tie, so players[i] holds place i + 1.
    db.Write(*c, [&] {
        c->Sql("INSERT INTO leagues(starts_at, ends_at) VALUES(?, ?)", season.startsAt, season.endsAt).Run();
        for (int i = 0; i < 45; ++i)
            c->Sql("INSERT INTO league_points(league_id, user_id, points, updated_at) "
                   "VALUES((SELECT id FROM leagues WHERE starts_at = ?), ?, ?, 0)",
                   season.startsAt, players[static_cast<std::size_t>(i)].id, 1000 - i)
                .Run();
    });

    // players[32] is at place 33, outside the first page of 20, and still gets a user_rank.
    json top = Rankings(players[32], 0, false);
    ASSERT_EQ(top["rankings"].size(), 20u);
    EXPECT_EQ(top["rankings"][0]["place"], 1);
    EXPECT_EQ(top["rankings"][0]["player"]["id"], players[0].id);
    EXPECT_EQ(top["rankings"][0]["prize"], Cfg().leaguePrizes[0]);
    // Index 19 is place 20, which has to lie beyond the paid places; a config with 20 or more
    // prizes would break this check.
    EXPECT_EQ(top["rankings"][19]["prize"], 0);
    EXPECT_EQ(top["user_rank"]["place"], 33);
    EXPECT_EQ(top["ends_at"], TournamentServer::FormatIsoUtc(season.endsAt));
    long total = 0;
    for (int prize : Cfg().leaguePrizes) total += prize;
    EXPECT_EQ(top["total_prizes"], total);

    // The page is not centred on the player: place 33 falls in the block of places 21 to 40, at
    // index 33 - 21 = 12.
    json around = Rankings(players[32], 0, true);
    ASSERT_EQ(around["rankings"].size(), 20u);
    EXPECT_EQ(around["rankings"][0]["place"], 21);
    EXPECT_EQ(around["rankings"][12]["player"]["id"], players[32].id);

    // 45 rows at 20 a page give 20, 20 and 5, so page 2 is the last with rows. A page past it is
    // empty, not an error.
    json last = Rankings(players[0], 2, false);
    ASSERT_EQ(last["rankings"].size(), 5u);
    EXPECT_EQ(last["rankings"][4]["place"], 45);
    EXPECT_EQ(Rankings(players[0], 3, false)["rankings"].size(), 0u);

    EXPECT_EQ(Ok("/updates", {}, players[32].token)["current_league_rank"]["place"], 33);

    EXPECT_EQ(ErrorOf(Call("/league_rankings", {{"page_size", 20}, {"page", 0}, {"around_user", 1}}, players[0].token)),
              "Key around_user must be true or false");
    EXPECT_EQ(ErrorOf(Call("/league_rankings", {{"page_size", 0}, {"page", 0}, {"around_user", true}}, players[0].token)),
              "Key page_size must be between 1 and 100");
}

TEST_F(LeaguesTest, ASeasonEndsOncePaysItsTopPlacesAndIsShownOnce) {
    Player a = NewPlayer(), b = NewPlayer(), idle = NewPlayer();
    Play(a, b);
    Play(a, b);
    json table = Rankings(idle, 0, true);
    ASSERT_EQ(table["rankings"].size(), 2u);
    EXPECT_EQ(table["rankings"][0]["points"], 2 * Cfg().leaguePointsWin);
    EXPECT_EQ(table["rankings"][1]["points"], 2 * Cfg().leaguePointsLoss);
    // A player without points has no rank key at all, rather than a null or a zero place.
    EXPECT_FALSE(table.contains("user_rank"));
    EXPECT_FALSE(Ok("/updates", {}, idle.token).contains("current_league_rank"));

    // Taken after the matches, so that later differences come from the season's prizes alone.
    std::int64_t aBefore = Balance(a), bBefore = Balance(b);
    auto season = TournamentServer::Leagues::SeasonAt(Cfg(), clock->NowSeconds());
    Advance(season.endsAt - clock->NowSeconds() + 1);

    json up = Ok("/updates", {}, a.token);
    ASSERT_EQ(up["league_placements"].size(), 1u);
    json placements = up["league_placements"][0]["placements"];
    ASSERT_EQ(placements.size(), 3u);  // mine, then the top places
    EXPECT_EQ(placements[0]["player"]["id"], a.id);
    EXPECT_EQ(placements[0]["place"], 1);
    EXPECT_EQ(placements[0]["prize"], Cfg().leaguePrizes[0]);
    EXPECT_EQ(placements[2]["player"]["id"], b.id);
    EXPECT_EQ(up["wallet"]["sc"], aBefore + Cfg().leaguePrizes[0]);
    EXPECT_FALSE(up.contains("current_league_rank"));  // a new season has begun

    // Once shown, once paid: later updates and maintenance runs change nothing.
    EXPECT_EQ(Ok("/updates", {}, a.token)["league_placements"].size(), 0u);
    server->GetService().RunMaintenance();
    Advance(5);
    server->GetService().RunMaintenance();
    // The balances are compared exactly, so a second payment would show. The prize of b is already
    // there although b has not yet been shown its placement.
    EXPECT_EQ(Balance(a), aBefore + Cfg().leaguePrizes[0]);
    EXPECT_EQ(Balance(b), bBefore + Cfg().leaguePrizes[1]);
    EXPECT_EQ(Ok("/updates", {}, b.token)["league_placements"].size(), 1u);
    EXPECT_EQ(Ok("/updates", {}, idle.token)["league_placements"].size(), 0u);

    json fresh = Rankings(a, 0, true);
    EXPECT_EQ(fresh["rankings"].size(), 0u);
    // Seasons follow each other without a gap: the new one ends one league length after the old
    // one.
    EXPECT_EQ(fresh["ends_at"], TournamentServer::FormatIsoUtc(season.endsAt + Cfg().leagueLengthSeconds));
}

}  // namespace
}  // namespace ServerTests
