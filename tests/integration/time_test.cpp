// What happens while the player is away, on the server's clock: a match nobody joined
// expires, and a finished league season hands out its places and prizes.
#include "integration/IntegrationFixture.h"

namespace Integration {
namespace {

using namespace Tandrel::Tournaments;
using Status = MatchInfo::Status;

// Both tests play through the API as a signed-in player, move the server's clock by hand and then
// read the outcome from GetUpdates. The order is fixed: sign in, start a match, play it through,
// submit a score, and only then jump in time. The first test jumps by the configured expiry, the
// second to just after the season end that the ranking table reports.
TEST_F(IntegrationTest, MatchNobodyJoinedExpiresWithItsFeeRefunded) {
    StartServer();
    SignIn("phone");
    auto started = Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(1), cb); });
    ASSERT_TRUE(started.IsOk()) << started.ErrorText();
    PlayThrough();
    ASSERT_TRUE(Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(250, std::nullopt, cb); }).IsOk());

    // The jump is the configured expiry without a margin, so the match has to count as expired as
    // soon as the full period has passed.
    clock->AdvanceSeconds(config.matchExpirySeconds);
    auto updates = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    ASSERT_TRUE(updates.IsOk()) << updates.ErrorText();
    ASSERT_EQ(updates.Value().matches.size(), 1u);
    EXPECT_EQ(updates.Value().matches[0].GetStatus(), Status::Expired);
    // Comparing with startingSc instead of a number shows the refund whatever the fee of the
    // tournament is.
    EXPECT_EQ(updates.Value().wallet.sc, config.startingSc);
}

TEST_F(IntegrationTest, FinishedSeasonReportsPlacementsOnceAndPaysThePrize) {
    StartServer();
    int anna = SignIn("anna");
    ASSERT_TRUE(Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(1), cb); }).IsOk());
    PlayThrough();
    ASSERT_TRUE(Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(300, std::nullopt, cb); }).IsOk());
    // From here the calls run as ben, which is why the placement and the wallet read below are his
    // and not anna's.
    int ben = SignIn("ben");
    ASSERT_TRUE(Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(1), cb); }).IsOk());
    PlayThrough();
    auto lost = Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(100, std::nullopt, cb); });
    ASSERT_TRUE(lost.IsOk()) << lost.ErrorText();
    // Taken after ben's loss is settled, so the prize is the only difference left to explain at
    // the end.
    const auto benBefore = lost.Value().wallet.sc;
    // Fetched before the jump, because endsAt of the running season is what the clock is set from.
    auto table = Await<GetLeagueRankingsResponse>([](auto cb) { API::GetLeagueRankings(10, 0, false, cb); });
    ASSERT_TRUE(table.IsOk()) << table.ErrorText();

    // Past the season's end the next call closes it.
    clock->SetMs(std::chrono::duration_cast<std::chrono::milliseconds>(table.Value().endsAt.time_since_epoch()).count() +
                 1000);
    auto updates = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    ASSERT_TRUE(updates.IsOk()) << updates.ErrorText();
    ASSERT_EQ(updates.Value().leagueResults.size(), 1u);
    const auto& result = updates.Value().leagueResults[0];
    EXPECT_EQ(result.myPlacement.place, 2);
    EXPECT_EQ(result.myPlacement.player.id, ben);
    // Places count from 1 and leaguePrizes from 0, so place 2 is paid leaguePrizes[1].
    EXPECT_EQ(result.myPlacement.prize, config.leaguePrizes[1]);
    ASSERT_EQ(result.topPlacements.size(), 2u);
    EXPECT_EQ(result.topPlacements[0].player.id, anna);
    EXPECT_EQ(result.topPlacements[0].place, 1);
    EXPECT_EQ(result.topPlacements[1].player.id, ben);
    EXPECT_EQ(updates.Value().wallet.sc, benBefore + config.leaguePrizes[1]);
    EXPECT_EQ(updates.Value().currentLeagueRank.place, 0);  // a new season without points

    // The clock has not moved since the last call, so an empty list here means the result was
    // handed out once and not repeated.
    auto later = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    EXPECT_TRUE(later.Value().leagueResults.empty());
}

}  // namespace
}  // namespace Integration
