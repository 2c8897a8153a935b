// Soft currency, the shop, trophies and the league table against the real server.
#include <algorithm>
#include <chrono>
#include <numeric>

#include "integration/IntegrationFixture.h"

namespace Integration {
namespace {

using namespace Tandrel::Tournaments;

// Balances are checked relative to config.startingSc, so the test does not depend on its exact
// value. It only has to cover the first spend of 30 and stay too small for the second one of
// 1,000,000.
TEST_F(IntegrationTest, SpendingAdRewardAndTheirErrorsMoveTheWallet) {
    StartServer({{"bots", {{"enabled", false}}}, {"ads", {{"reward_sc", 40}, {"daily_cap", 1}}}});
    SignIn("phone");
    const auto start = config.startingSc;
    auto spent = Await<SpendSoftCurrencyResponse>([](auto cb) { API::SpendSoftCurrency(30, cb); });
    ASSERT_TRUE(spent.IsOk()) << spent.ErrorText();
    EXPECT_EQ(spent.Value().wallet.sc, start - 30);
    auto tooMuch = Await<SpendSoftCurrencyResponse>([](auto cb) { API::SpendSoftCurrency(1'000'000, cb); });
    EXPECT_FALSE(tooMuch.IsOk());
    EXPECT_EQ(tooMuch.Error(), "Not enough soft currency");

    auto ad = Await<ClaimAdRewardResponse>([](auto cb) { API::ClaimAdReward(cb); });
    ASSERT_TRUE(ad.IsOk()) << ad.ErrorText();
    // Also shows that the refused spend took nothing: only the 30 spent and the 40 earned are in
    // the balance.
    EXPECT_EQ(ad.Value().wallet.sc, start - 30 + 40);
    auto capped = Await<ClaimAdRewardResponse>([](auto cb) { API::ClaimAdReward(cb); });
    EXPECT_EQ(capped.Error(), "Daily ad reward limit reached");
    // A full 24 hours reaches the next calendar day from whatever time of day the clock stands at.
    clock->AdvanceSeconds(24 * 3600);  // the next day pays again
    auto tomorrow = Await<ClaimAdRewardResponse>([](auto cb) { API::ClaimAdReward(cb); });
    ASSERT_TRUE(tomorrow.IsOk()) << tomorrow.ErrorText();
    // Two paid rewards of 40 make 80; the capped claim in between added nothing.
    EXPECT_EQ(tomorrow.Value().wallet.sc, start - 30 + 80);
}

TEST_F(IntegrationTest, ShopOffersAndASandboxPurchaseCreditTheTier) {
    StartServer();
    SignIn("phone");
    auto ids = Await<GetCurrencyShopProductIdsResponse>([](auto cb) { API::GetCurrencyShopProductIds(cb); });
    ASSERT_TRUE(ids.IsOk()) << ids.ErrorText();
    EXPECT_EQ(ids.Value().productIds.size(), config.tiers.size());

    auto shop = Await<GetCurrencyShopOffersResponse>([](auto cb) { API::GetCurrencyShopOffers(cb); });
    ASSERT_TRUE(shop.IsOk()) << shop.ErrorText();
    ASSERT_FALSE(shop.Value().offers.empty());
    // Refers into shop, which has to stay alive until the wallet check below. The ASSERT before it
    // matters because front() on an empty vector is undefined.
    const auto& offer = shop.Value().offers.front();
    // Fatal, unlike the check of basePrice, because this id is dereferenced below for the lookup
    // and the receipt.
    ASSERT_TRUE(offer.price.externalProductId);
    EXPECT_TRUE(offer.basePrice.externalProductId);
    EXPECT_GT(offer.price.sc, 0);
    const auto& productIds = ids.Value().productIds;
    EXPECT_NE(std::find(productIds.begin(), productIds.end(), *offer.price.externalProductId), productIds.end());

    const std::string product = *offer.price.externalProductId;
    // The receipt is a payload signed with the store's secret. Its purchase time comes from the
    // test clock, not the machine's, because the tests move that clock by hand.
    const auto receipt = SandboxSign(STORE_SECRET, {{"store", "sandbox"},
                                                    {"transaction_id", "sandbox-tx-1"},
                                                    {"product_id", product},
                                                    {"purchased_at", clock->NowSeconds()}});
    auto bought = Await<ConsumePurchaseResponse>([&](auto cb) { API::ConsumePurchase(receipt, cb); });
    ASSERT_TRUE(bought.IsOk()) << bought.ErrorText();
    // A purchase credits the tier's base amount and its bonus together.
    EXPECT_EQ(bought.Value().wallet.sc, config.startingSc + offer.price.sc + offer.price.bonusSc);
    auto twice = Await<ConsumePurchaseResponse>([&](auto cb) { API::ConsumePurchase(receipt, cb); });
    EXPECT_EQ(twice.Error(), "Receipt already redeemed");
    // The extra character lands on the signature behind the dot, while the payload stays the same.
    // The answer is the invalid text and not the one for a redeemed receipt.
    auto forged = Await<ConsumePurchaseResponse>([&](auto cb) { API::ConsumePurchase(receipt + "x", cb); });
    EXPECT_EQ(forged.Error(), "Invalid receipt");

    // The purchase made a payer of the player.
    auto login = Await<LoginResponse>([](auto cb) { API::LoginSilent(cb); });
    EXPECT_TRUE(login.Value().payer);
}

TEST_F(IntegrationTest, TrophyRewardIsPaidOnce) {
    StartServer();
    SignIn("phone");
    auto list = Await<GetTrophiesResponse>([](auto cb) { API::GetTrophies(cb); });
    ASSERT_TRUE(list.IsOk()) << list.ErrorText();
    ASSERT_EQ(list.Value().trophies.size(), config.trophies.size());
    const auto& first = list.Value().trophies.front();
    // The identifier is optional and dereferenced in both claims, so a missing one has to end the
    // test here.
    ASSERT_TRUE(first.identifier);
    EXPECT_TRUE(first.iconUrl);
    auto claimed = Await<ClaimTrophyRewardResponse>([&](auto cb) { API::ClaimTrophyReward(*first.identifier, cb); });
    ASSERT_TRUE(claimed.IsOk()) << claimed.ErrorText();
    // The reward is claimed right after signing in, with no match played, so nothing else has
    // moved the balance.
    EXPECT_EQ(claimed.Value().wallet.sc, config.startingSc + first.scReward);
    auto again = Await<ClaimTrophyRewardResponse>([&](auto cb) { API::ClaimTrophyReward(*first.identifier, cb); });
    EXPECT_EQ(again.Error(), "Trophy reward already claimed");
}

TEST_F(IntegrationTest, LeagueRankingsPageByPlaceOrAroundThePlayer) {
    StartServer({{"bots", {{"enabled", false}}}});
    // Three players finish two matches: Anna wins both, Ben wins one, Cara loses both.
    auto play = [&](const std::string& a, int scoreA, const std::string& b, int scoreB) {
        // The first player opens the match and the second joins it. With bots off, no one else can
        // take the open place. A failing ASSERT in here leaves only the lambda, not the test.
        SignIn(a);
        ASSERT_TRUE(Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(1), cb); }).IsOk());
        PlayThrough();
        ASSERT_TRUE(Await<SubmitScoreResponse>([&](auto cb) { API::SubmitScore(scoreA, std::nullopt, cb); }).IsOk());
        SignIn(b);
        ASSERT_TRUE(Await<StartMatchResponse>([&](auto cb) { API::StartMatch(Tournament(1), cb); }).IsOk());
        PlayThrough();
        ASSERT_TRUE(Await<SubmitScoreResponse>([&](auto cb) { API::SubmitScore(scoreB, std::nullopt, cb); }).IsOk());
    };
    // Signing in early is only for the id; play signs in by the same name again and gets the same
    // account.
    int cara = SignIn("cara");
    play("anna", 500, "ben", 100);
    play("ben", 400, "cara", 50);
    int anna = SignIn("anna");
    // Here the winner joins instead of opening the match, so Anna's two wins cover both sides.
    play("cara", 10, "anna", 900);

    // The last match ended with Anna signed in, and userRank describes whoever is signed in.
    SignIn("cara");
    auto top = Await<GetLeagueRankingsResponse>([](auto cb) { API::GetLeagueRankings(2, 0, false, cb); });
    ASSERT_TRUE(top.IsOk()) << top.ErrorText();
    const auto& t = top.Value();
    ASSERT_EQ(t.rankings.size(), 2u);
    EXPECT_EQ(t.rankings[0].place, 1);
    EXPECT_EQ(t.rankings[0].player.id, anna);
    EXPECT_EQ(t.rankings[0].points, 2 * config.leaguePointsWin);
    // Prizes are listed from place 1 on, so place n finds its prize at index n - 1.
    EXPECT_EQ(t.rankings[0].prize, config.leaguePrizes[0]);
    EXPECT_EQ(t.rankings[1].place, 2);
    // The total covers the whole prize list, not just the two places on this page.
    EXPECT_EQ(t.totalPrizes, std::accumulate(config.leaguePrizes.begin(), config.leaguePrizes.end(), 0));
    // Cara is not on this page of two, yet her own rank comes with it.
    EXPECT_EQ(t.userRank.place, 3);
    EXPECT_EQ(t.userRank.player.id, cara);
    EXPECT_EQ(t.userRank.points, 2 * config.leaguePointsLoss);
    // The season ends on a Monday 00:00 UTC within the next week.
    const auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(clock->NowMs()));
    EXPECT_GT(t.endsAt, now);
    // The upper bound is inclusive: at exactly Monday 00:00 the next season end is a full seven
    // days away.
    EXPECT_LE(t.endsAt, now + std::chrono::hours(24 * 7));

    // With the flag set, the page is the one that holds the player. Pages of two split the places
    // into 1-2 and 3-4, so place 3 opens the second page.
    auto around = Await<GetLeagueRankingsResponse>([](auto cb) { API::GetLeagueRankings(2, 0, true, cb); });
    ASSERT_TRUE(around.IsOk()) << around.ErrorText();
    ASSERT_EQ(around.Value().rankings.size(), 1u);  // the second page holds Cara alone
    EXPECT_EQ(around.Value().rankings[0].place, 3);
    EXPECT_EQ(around.Value().rankings[0].player.id, cara);
    EXPECT_EQ(around.Value().userRank.place, 3);
}

}  // namespace
}  // namespace Integration
