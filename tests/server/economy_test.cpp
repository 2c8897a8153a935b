/*
 * Checks that a player's soft currency moves by exactly the promised amount, over real HTTP calls.
 * Spends, ad rewards, receipts and trophy rewards are each compared with a balance worked out from
 * the configuration, and a refused or repeated call must leave that balance alone. SetUp starts a
 * server before each test; cases that depend on the day or on a sale move the server's clock
 * instead of waiting.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "server/src/services/SandboxTokens.h"
#include "server/src/common/TimeText.h"

namespace ServerTests {
namespace {

class EconomyTest : public ServerTest {
protected:
    void SetUp() override { StartServer(); }

    // An empty secret means the configured one, so the receipt is accepted as genuine. Passing
    // another secret gives a receipt with the same fields whose signature does not match.
    std::string Receipt(const std::string& transaction, const std::string& product, const std::string& secret = "") {
        return TournamentServer::SandboxTokens::Sign(
            secret.empty() ? Cfg().sandboxStoreSecret : secret,
            {{"store", "sandbox"}, {"transaction_id", transaction}, {"product_id", product}, {"purchased_at", 1}});
    }
};

TEST_F(EconomyTest, ConcurrentSpendsNeverOverdrawAndAddUpExactly) {
    Player p = NewPlayer();
    const std::int64_t start = Balance(p);  // 1000
    const int amount = 37;                  // 27 fit, 37 do not
    std::atomic<int> ok{0}, refused{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 64; ++i)
        threads.emplace_back([&] {
            // Each thread has its own client, so the spends arrive over separate connections and
            // can overlap; calls on one shared client would wait for each other.
            httplib::Client c(BaseUrl());
            json body = {{"game_id", GAME_ID}, {"api_token", p.token}, {"amount", amount}};
            auto res = c.Post("/spend_soft_currency", body.dump(), "application/json");
            auto answer = res ? json::parse(res->body, nullptr, false) : json();
            // A spend counts as done only if the balance it shows is not negative. A missing reply
            // becomes a null json and ends up in other.
            if (answer.is_object() && answer.contains("wallet") && answer["wallet"]["sc"].get<std::int64_t>() >= 0)
                ++ok;
            else if (answer.is_object() && answer.value("error", "") == "Not enough soft currency")
                ++refused;
            else {
                ++other;
                ADD_FAILURE() << (res ? res->body : httplib::to_string(res.error()));
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(ok.load(), start / amount);
    EXPECT_EQ(refused.load(), 64 - start / amount);
    // With 1000 to start, 27 spends take 999 and leave 1, so a lost update or a double charge
    // shows up here.
    EXPECT_EQ(Balance(p), start - ok.load() * amount);
}

TEST_F(EconomyTest, SpendingChecksItsAmount) {
    Player p = NewPlayer();
    EXPECT_EQ(ErrorOf(Call("/spend_soft_currency", {{"amount", 0}}, p.token)), "Key amount must be positive");
    EXPECT_EQ(ErrorOf(Call("/spend_soft_currency", {{"amount", -5}}, p.token)), "Key amount must be positive");
    // One more than the opening 1000 is refused whole: the next call can still spend all 1000 and
    // reach exactly 0.
    EXPECT_EQ(ErrorOf(Call("/spend_soft_currency", {{"amount", 1001}}, p.token)), "Not enough soft currency");
    EXPECT_EQ(Ok("/spend_soft_currency", {{"amount", 1000}}, p.token)["wallet"]["sc"], 0);
}

TEST_F(EconomyTest, AdRewardsStopAtTheDailyCapAndComeBackTomorrow) {
    Player p = NewPlayer();
    std::int64_t sc = Balance(p);
    for (int i = 0; i < Cfg().adDailyCap; ++i) {
        sc += Cfg().adRewardSc;
        EXPECT_EQ(Ok("/claim_ad_reward", {}, p.token)["wallet"]["sc"], sc);
    }
    EXPECT_EQ(ErrorOf(Call("/claim_ad_reward", {}, p.token)), "Daily ad reward limit reached");
    EXPECT_EQ(Balance(p), sc);
    // A full day in seconds reaches the next day whatever the time was when the cap was hit.
    Advance(86400);
    EXPECT_EQ(Ok("/claim_ad_reward", {}, p.token)["wallet"]["sc"], sc + Cfg().adRewardSc);
}

TEST_F(EconomyTest, AReceiptPaysOnceAndOnlyWhenSigned) {
    Player p = NewPlayer(), thief = NewPlayer();
    const auto& tier = *Cfg().FindTier("com.tandrel.darts.sc_pack_m");
    std::string receipt = Receipt("tx-1", tier.productId);
    std::int64_t before = Balance(p);
    EXPECT_EQ(Ok("/consume_purchase", {{"receipt", receipt}}, p.token)["wallet"]["sc"], before + tier.sc + tier.bonusSc);
    EXPECT_EQ(ErrorOf(Call("/consume_purchase", {{"receipt", receipt}}, p.token)), "Receipt already redeemed");
    // A redeemed receipt is used up for every account, not just for the player who redeemed it.
    EXPECT_EQ(ErrorOf(Call("/consume_purchase", {{"receipt", receipt}}, thief.token)), "Receipt already redeemed");
    EXPECT_EQ(Balance(p), before + tier.sc + tier.bonusSc);
    EXPECT_EQ(Balance(thief), Cfg().startingSc);
    EXPECT_TRUE(Ok("/login", {}, p.token)["payer"].get<bool>());

    // The refused receipts carry fresh transaction ids, so the answer comes from the signature or
    // the product and not from an earlier redemption.
    EXPECT_EQ(ErrorOf(Call("/consume_purchase", {{"receipt", Receipt("tx-2", tier.productId, "wrong")}}, p.token)),
              "Invalid receipt");
    EXPECT_EQ(ErrorOf(Call("/consume_purchase", {{"receipt", Receipt("tx-3", "com.example.other")}}, p.token)),
              "Unknown product");
    EXPECT_EQ(ErrorOf(Call("/consume_purchase", {{"receipt", "garbage"}}, p.token)), "Invalid receipt");
}

TEST_F(EconomyTest, ShopListsTheTwelvePacksAndASalePeriod) {
    Player p = NewPlayer();
    json ids = Ok("/currency_shop_product_ids", {}, p.token)["product_ids"];
    ASSERT_EQ(ids.size(), 12u);
    EXPECT_EQ(ids[0], "com.tandrel.darts.sc_pack_xs");
    EXPECT_EQ(ids[11], "com.tandrel.darts.sc_pack_xxl_nonpayer");

    // Asks the server anew on each call, so it shows the offer as of now. The pack is found by its
    // base product, because pricing_period may name a different one.
    auto offerM = [&] {
        json answer = Ok("/currency_shop_offers", {}, p.token);
        for (auto& o : answer["offers"])
            if (o["base_pricing_period"]["external_product_id"] == "com.tandrel.darts.sc_pack_m") return o;
        return json();
    };
    // Before the sale a player who never paid sees the first-purchase tier...
    json before = offerM();
    EXPECT_EQ(before["pricing_period"]["marker"], "sale");
    // ...after paying, no other tier until the sale begins, then the sale for everyone.
    Ok("/consume_purchase", {{"receipt", Receipt("tx-9", "com.tandrel.darts.sc_pack_xs")}}, p.token);
    // Buying the xs pack ends the first-purchase price of the m pack too: having paid counts for
    // the player, not per pack.
    EXPECT_FALSE(offerM().contains("pricing_period"));
    clock->SetMs(*TournamentServer::ParseIsoUtc("2024-02-01T00:00:00Z") * 1000);
    json during = offerM();
    EXPECT_EQ(during["pricing_period"]["external_product_id"], "com.tandrel.darts.sc_pack_m_nonpayer");
    EXPECT_TRUE(during["pricing_period"]["sc"].is_number_integer());
    auto icon = during["icon_url"].get<std::string>();
    // icon_url is absolute, and the client wants a path, so the base URL is cut off the front.
    EXPECT_EQ(client->Get(icon.substr(BaseUrl().size()).c_str())->status, 200);
}

TEST_F(EconomyTest, TrophyRewardIsPaidOnce) {
    Player p = NewPlayer();
    json trophies = Ok("/trophies", {}, p.token)["trophies"];
    ASSERT_EQ(trophies.size(), 21u);
    for (auto& t : trophies) EXPECT_EQ(t["identifier"].get<std::string>().size(), 18u);
    std::string id = trophies[20]["identifier"];
    int reward = trophies[20]["sc_reward"];
    std::int64_t before = Balance(p);
    // The player has not played a match, yet the claim is paid: this call does not depend on
    // progress.
    EXPECT_EQ(Ok("/claim_trophy_reward", {{"trophy_id", id}}, p.token)["wallet"]["sc"], before + reward);
    EXPECT_EQ(ErrorOf(Call("/claim_trophy_reward", {{"trophy_id", id}}, p.token)), "Trophy reward already claimed");
    EXPECT_EQ(ErrorOf(Call("/claim_trophy_reward", {{"trophy_id", "nope"}}, p.token)), "Unknown trophy");
    EXPECT_EQ(Balance(p), before + reward);
}

}  // namespace
}  // namespace ServerTests
