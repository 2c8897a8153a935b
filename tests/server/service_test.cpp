#include "ServerFixture.h"

namespace ServerTests {
namespace {

// TryCall answers on an HTTP worker, which must never wait: it answers reads alone and
// hands back (changing nothing) every call that would write.
class ServiceTest : public ServerTest {
protected:
    void SetUp() override { StartServer(); }

    std::optional<json> TryCall(const std::string& path, json body, const Player& p) {
        body["game_id"] = GAME_ID;
        if (!body.contains("api_token")) body["api_token"] = p.token;
        auto text = server->GetService().TryCall(path, body.dump(), BaseUrl(), "127.0.0.1");
        if (!text) return std::nullopt;
        return json::parse(*text);
    }
};

TEST_F(ServiceTest, OnlyReadsAreAnsweredWithoutWaitingAndTheRestIsLeftUntouched) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    Start(b);
    Submit(a, match, 900);
    Submit(b, match, 1200);
    if (ON_POSTGRES) {
        // Every statement is a round trip there: nothing is answered on a worker.
        EXPECT_FALSE(TryCall("/updates", {}, a));
        return;
    }
    // The finished match shows for the first time: that answer marks it as shown, a write.
    EXPECT_FALSE(TryCall("/updates", {}, a));
    json first = Ok("/updates", {}, a.token);
    ASSERT_EQ(first["matches"].size(), 1u) << first;
    json steady = Ok("/updates", {}, a.token);
    EXPECT_EQ(steady["matches"].size(), 0u) << steady;
    auto quick = TryCall("/updates", {}, a);
    ASSERT_TRUE(quick);
    EXPECT_EQ(*quick, steady);

    std::int64_t sc = Balance(a);
    struct Case {
        const char* path;
        json body;
    };
    const Case writes[] = {
        {"/start_match", {{"tournament_info_id", 1}}},
        {"/spend_soft_currency", {{"amount", 5}}},
        {"/claim_ad_reward", json::object()},
    };
    for (const Case& c : writes) EXPECT_FALSE(TryCall(c.path, c.body, a)) << c.path;
    EXPECT_EQ(Balance(a), sc);
    // Errors of the request itself are answers like any other.
    auto bad = TryCall("/updates", {{"api_token", "nobody"}}, a);
    ASSERT_TRUE(bad);
    EXPECT_EQ(ErrorOf(*bad), "Invalid api_token");

    // Once the upkeep is due, the call that would run it is handed back too.
    Advance(2);
    EXPECT_FALSE(TryCall("/updates", {}, a));
}

}  // namespace
}  // namespace ServerTests
