/*
 * Runs the tournament client's calls end to end. A test scripts the loopback server's answer for a
 * path, awaits the call by running frames, then checks the decoded value, the keys that went out
 * and the client's static state. Scripting a path again replaces its earlier answer, so one test
 * can play several answers in turn. StartMatch feeds the later calls: its answer sets the match id
 * that score and abort calls send, and it seeds the shared generator.
 */
#include <functional>

#include "backend/BackendFixture.h"

using namespace Tandrel::Tournaments;
using Testing::Reply;

namespace {

using ApiEndpoints = Testing::BackendTest;

// Decodes a tournament from JSON, the form in which the backend delivers one. StartMatch sends
// nothing of it but the id, so the other values are filler that lets the decoding succeed.
TournamentInfo Tournament(int id) {
    return TournamentInfo(Json{{"id", id}, {"order", 1}, {"entry_fee", 50}, {"prize", 90},
                               {"name", "Pub Cup"}, {"tournament_parameters", Json::array()}});
}

TEST_F(ApiEndpoints, TournamentsAreSortedByOrderKeepingTheBackendsOrderOnTies) {
    auto t = [](int id, int order) {
        return R"({"id": )" + std::to_string(id) + R"(, "order": )" + std::to_string(order) +
               R"(, "entry_fee": 10, "prize": 20, "tournament_parameters": []})";
    };
    // Ids 1 to 4 arrive with orders 2, 1, 2 and 0. Sorting puts 4 first and 2 next, then the tie
    // of 1 and 3, which has to stay in arrival order; an unstable sort could swap them.
    server.On("/tournament_infos",
              Reply{200, R"({"tournament_infos": [)" + t(1, 2) + "," + t(2, 1) + "," + t(3, 2) + "," + t(4, 0) + "]}"});
    auto res = Await<std::vector<TournamentInfo>>([](auto cb) { API::GetTournaments(cb); });
    ASSERT_TRUE(res.IsOk()) << res.ErrorText();
    std::vector<int> ids;
    for (const auto& info : res.Value()) ids.push_back(info.id);
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(OwnKeys("/tournament_infos"), Json::object());
}

TEST_F(ApiEndpoints, AMatchIsIdentifiedByTheLastStartAndSeedsTheRules) {
    // No match has been started since Launch zeroed the id, so the score goes out with match_id 0
    // and the refusal is left to the backend. Only the request matters here, hence the dropped
    // result.
    server.On("/submit_score", Reply{200, R"({"error": "No match"})"});
    Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(300, std::nullopt, cb); });
    EXPECT_EQ(OwnKeys("/submit_score"), (Json{{"match_id", 0}, {"score", 300}}));

    // The seed 5000000000 lies above 2^32 (4294967296), so it survives only if decoding and
    // seeding both keep more than 32 bits.
    server.On("/start_match", Reply{200, R"({"match": )" + Testing::MatchJson(77, "5000000000") +
                                             R"(, "wallet": {"sc": 200}, "random_avatar_urls": ["a.png", "b.png"],
                                                "game_data": [{"timestamp": 0.5, "payload": "{\"x\": 1}"}]})"});
    auto started = Await<StartMatchResponse>([](auto cb) { API::StartMatch(Tournament(9), cb); });
    ASSERT_TRUE(started.IsOk()) << started.ErrorText();
    EXPECT_EQ(OwnKeys("/start_match"), (Json{{"tournament_info_id", 9}}));
    EXPECT_EQ(API::currentMatchId, 77);
    EXPECT_EQ(started.Value().match.randomSeed, 5000000000LL);
    EXPECT_EQ(started.Value().randomAvatarUrls.size(), 2u);
    // A local generator with the same seed serves as the reference. Drawing from both in step
    // shows that the start reseeded the shared one and that nothing else has drawn from it since.
    RandomGenerator expected(5000000000LL);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(API::Random().GetInt(0, 20), expected.GetInt(0, 20));

    // A start whose answer does not read changes neither the match nor the seed.
    server.On("/start_match", Reply{200, R"({"match": )" + Testing::MatchJson(78, "3") + "}"});
    // The match part reads well, but wallet, avatars and game data are missing, so the answer as a
    // whole fails. Id and seed may therefore be applied only after everything has been decoded.
    EXPECT_FALSE(Await<StartMatchResponse>([](auto cb) { API::StartMatch(Tournament(9), cb); }).IsOk());
    EXPECT_EQ(API::currentMatchId, 77);
    // Both generators stand at five draws, so the sixth agrees only if the failed start did not
    // reseed. The wide range makes a chance agreement unlikely.
    EXPECT_EQ(API::Random().GetInt(0, 1000000), expected.GetInt(0, 1000000));

    const std::string scored = R"({"match": )" + Testing::MatchJson(77, "1") + R"(, "wallet": {"sc": 1}, "xp": )" +
                               Testing::XpJson() +
                               R"(, "win_streak": 2, "win_streak_bonus_sc": 100, "win_streak_bonus_count": 5})";
    server.On("/update_score", Reply{200, scored});
    server.On("/submit_score", Reply{200, scored});
    // The running total goes out unawaited.
    API::UpdateScore(120, std::vector<GameData>{GameData(Json{{"timestamp", 1.5}, {"payload", "{\"d\":3}"}})}, nullptr);
    // A null callback leaves nothing to await, so frames run until the server has recorded the
    // body. LastBody stays null until then.
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return !LastBody("/update_score").is_null(); }));
    EXPECT_EQ(OwnKeys("/update_score"),
              Json::parse(R"({"match_id": 77, "score": 120, "game_data": [{"timestamp": 1.5, "payload": "{\"d\":3}"}]})"));

    // Passing nullopt leaves the game_data key out altogether, unlike the running total above,
    // which sent a list.
    auto final = Await<SubmitScoreResponse>([](auto cb) { API::SubmitScore(450, std::nullopt, cb); });
    ASSERT_TRUE(final.IsOk()) << final.ErrorText();
    EXPECT_EQ(OwnKeys("/submit_score"), (Json{{"match_id", 77}, {"score", 450}}));
    EXPECT_EQ(final.Value().winStreakBonusCount, 5);
}

TEST_F(ApiEndpoints, ASeedWithAZeroHalfDrawsTheRulesOfAFreshProcess) {
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this lambda, not
    // the test.
    auto start = [&](const std::string& seed) {
        server.On("/start_match", Reply{200, R"({"match": )" + Testing::MatchJson(5, seed) +
                                                 R"(, "wallet": {"sc": 1}, "random_avatar_urls": [], "game_data": []})"});
        ASSERT_TRUE(Await<StartMatchResponse>([](auto cb) { API::StartMatch(Tournament(1), cb); }).IsOk());
    };
    // 5000000000 is 2^32 + 705032704, so both 32-bit halves are non-zero and a low word that was
    // kept by mistake would show.
    start("5000000000");
    for (int i = 0; i < 30; ++i) API::Random().GetInt(0, 20);  // the first match's rules
    // Bits 0..31 are zero: the low word must not be left over from the first match.
    const std::int64_t lowHalfZero = std::int64_t{1} << 32;
    start(std::to_string(lowHalfZero));
    // The reference is built from scratch and has no earlier state, so ten equal draws show that
    // the reseeded generator carries none either.
    RandomGenerator fresh(lowHalfZero);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(API::Random().GetInt(0, 20), fresh.GetInt(0, 20)) << i;
}

TEST_F(ApiEndpoints, AroundUserIsSentAsABoolean) {
    server.On("/league_rankings", Reply{200, R"({"rankings": [], "ends_at": "2030-01-01T00:00:00Z", "total_prizes": 0})"});
    // Both values are tried, so a false that gets dropped or sent as 0 is noticed as well.
    for (bool around : {true, false}) {
        auto res = Await<GetLeagueRankingsResponse>([&](auto cb) { API::GetLeagueRankings(20, 2, around, cb); });
        ASSERT_TRUE(res.IsOk()) << res.ErrorText();
        const Json sent = OwnKeys("/league_rankings");
        EXPECT_EQ(sent, (Json{{"page_size", 20}, {"page", 2}, {"around_user", around}}));
        EXPECT_TRUE(sent["around_user"].is_boolean());
    }
}

TEST_F(ApiEndpoints, TheOtherCallsSendTheirKeysAndReadTheirAnswers) {
    // Set directly instead of through StartMatch. AbortMatch takes no id and sends this one.
    API::currentMatchId = 31;
    // The balances run from 41 to 46, a different one for each path, so an answer that reached the
    // wrong call would show.
    server.On("/abort_match", Reply{200, R"({"wallet": {"sc": 41}})"});
    server.On("/claim_ad_reward", Reply{200, R"({"wallet": {"sc": 42}})"});
    server.On("/spend_soft_currency", Reply{200, R"({"wallet": {"sc": 43}})"});
    server.On("/consume_purchase", Reply{200, R"({"wallet": {"sc": 44}})"});
    server.On("/claim_trophy_reward", Reply{200, R"({"wallet": {"sc": 45}})"});
    server.On("/currency_shop_offers",
              Reply{200, R"({"offers": [{"order": 1, "base_pricing_period": {"sc": 100, "bonus_sc": 0}}]})"});
    server.On("/currency_shop_product_ids", Reply{200, R"({"product_ids": ["coins_small"]})"});
    server.On("/trophies", Reply{200, R"({"trophies": [{"order": 1, "sc_reward": 25, "identifier": "t1"}]})"});
    server.On("/updates", Reply{200, R"({"matches": [], "league_placements": [], "wallet": {"sc": 46}, "xp": )" +
                                         Testing::XpJson() +
                                         R"(, "win_streak": 0, "win_streak_bonus_sc": 0, "win_streak_bonus_count": 3})"});

    // The response types differ, so each case hides its own behind a std::function that reports
    // just a success flag and one number.
    struct Case {
        const char* path;
        Json keys;
        std::function<void(std::function<void(bool, std::int64_t)>)> call;
    };
    // Each call reports whether it succeeded and the balance (or a count) it read.
    auto wallet = [](auto done) { return [done](const auto& r) { done(r.IsOk(), r.Value().wallet.sc); }; };
    // A list such as {{"match_id", 31}} turns into an object because its element is a pair
    // starting with a string. A call without keys needs Json::object(), since empty braces would
    // give null, which does not equal an empty object.
    const Case cases[] = {
        {"/abort_match", {{"match_id", 31}}, [&](auto d) { API::AbortMatch(wallet(d)); }},
        {"/claim_ad_reward", Json::object(), [&](auto d) { API::ClaimAdReward(wallet(d)); }},
        {"/spend_soft_currency", {{"amount", 15}}, [&](auto d) { API::SpendSoftCurrency(15, wallet(d)); }},
        {"/consume_purchase", {{"receipt", "rcpt-1"}}, [&](auto d) { API::ConsumePurchase("rcpt-1", wallet(d)); }},
        {"/claim_trophy_reward", {{"trophy_id", "t1"}}, [&](auto d) { API::ClaimTrophyReward("t1", wallet(d)); }},
        {"/updates", Json::object(), [&](auto d) { API::GetUpdates(wallet(d)); }},
        {"/currency_shop_offers", Json::object(),
         [&](auto d) {
             API::GetCurrencyShopOffers([d](const auto& r) { d(r.IsOk(), r.Value().offers.size()); });
         }},
        {"/currency_shop_product_ids", Json::object(),
         [&](auto d) {
             API::GetCurrencyShopProductIds([d](const auto& r) { d(r.IsOk(), r.Value().productIds.size()); });
         }},
        {"/trophies", Json::object(),
         [&](auto d) {
             API::GetTrophies([d](const auto& r) { d(r.IsOk(), r.Value().trophies.size()); });
         }},
    };
    // Values in the order of the cases: six balances, then the sizes of three lists scripted with
    // one entry each. A new case needs its value at the same position here.
    const std::int64_t expected[] = {41, 42, 43, 44, 45, 46, 1, 1, 1};
    int i = 0;
    for (const Case& c : cases) {
        int calls = 0;
        bool ok = false;
        std::int64_t value = -1;
        // The callback writes to this iteration's locals by reference, so frames have to run until
        // it has been called before the loop moves on.
        c.call([&](bool o, std::int64_t v) {
            ++calls;
            ok = o;
            value = v;
        });
        ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return calls > 0; })) << c.path;
        EXPECT_TRUE(ok) << c.path;
        EXPECT_EQ(value, expected[i++]) << c.path;
        EXPECT_EQ(server.Requests().back().path, c.path);
        EXPECT_EQ(OwnKeys(c.path), c.keys) << c.path;
        // OwnKeys strips the standard keys, so the game id is checked on the full body.
        EXPECT_EQ(LastBody(c.path)["game_id"], Testing::GAME_ID);
    }
}

}  // namespace
