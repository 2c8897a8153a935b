/*
 * Sends requests through the client's frame to the loopback server and checks both directions:
 * which body goes out, and how a bad status, an unusable body, a refused connection or an
 * undecodable answer comes back as a failed Result. Some tests call Init again to change the base
 * URL, game id or locale for the requests that follow.
 */
#include "backend/BackendFixture.h"

using namespace Tandrel::Tournaments;
using Testing::Reply;

namespace {

class ApiFrame : public Testing::BackendTest {
protected:
    // Moving args out of a by-reference capture works because Await calls its starter once, before
    // it returns.
    Result<Json> Send(API::Args args, const std::string& path = "/echo") {
        return Await<Json>([&](auto cb) { APITestAccess::Request(path, std::move(args), cb); });
    }
};

TEST_F(ApiFrame, BodiesCarryTheCompletePairsAndTheStandardKeys) {
    server.On("/echo", Reply{200, R"({"ok": true})"});
    // "skipped" drops out for its null value and "dangling" for having no value at all.
    auto res = Send({"a", 1, "skipped", nullptr, "locale", "xx-XX", "flag", true, "list", Json::array({1, 2}),
                     "dangling"});
    ASSERT_TRUE(res.IsOk()) << res.ErrorText();
    EXPECT_EQ(res.Value(), Json::parse(R"({"ok": true})"));
    const auto got = server.Requests().back();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.headers.find("Content-Type")->second, "application/json");
    // No token stored yet: no "api_token" at all; the configured locale wins over the caller's.
    EXPECT_EQ(Json::parse(got.body), Json::parse(R"({"a": 1, "locale": "en-US", "flag": true, "list": [1, 2],
                                                     "game_id": ")" + Testing::GAME_ID + "\"}"));

    // The token is taken from memory at the time of the request, so no new Init is needed, and it
    // wins over a caller's key of the same name.
    API::apiToken = "tok-123";
    ASSERT_TRUE(Send({"api_token", "the caller's"}).IsOk());
    EXPECT_EQ(LastBody("/echo")["api_token"], "tok-123");

    // Empty game id and locale stay out of the body. Init also replaces the in-memory token with
    // the stored one, here none, so only the caller's pair remains.
    API::Init(server.Url() + "/", "", "");
    ASSERT_TRUE(Send({"a", 2}).IsOk());  // the trailing "/" of the base URL is not doubled
    EXPECT_EQ(LastBody("/echo"), Json::parse(R"({"a": 2})"));
}

TEST_F(ApiFrame, EveryFailureReachesTheCallerAsAFailedResult) {
    server.On("/status500", Reply{500, R"({"error": "the backend's own words"})"});
    server.On("/rejected", Reply{200, R"({"error": "Invalid personal_token", "user": {"id": 1}})"});
    server.On("/nulled", Reply{200, R"({"error": null})"});
    server.On("/array", Reply{200, R"([{"error": "x"}])"});
    server.On("/html", Reply{200, "<html><body>Gateway</body></html>", "text/html"});
    struct Case {
        const char* path;
        std::optional<std::string> error;
    };
    // With a 500 the status line is reported, not the body's own words. A null "error" is still a
    // failure, only one without a text.
    for (const Case& c : {Case{"/status500", "HTTP 500 Internal Server Error"},
                          Case{"/rejected", "Invalid personal_token"}, Case{"/nulled", std::nullopt},
                          Case{"/array", R"(Invalid JSON: [{"error": "x"}])"},
                          Case{"/html", "Invalid JSON: <html><body>Gateway</body></html>"}}) {
        auto res = Send({}, c.path);
        EXPECT_FALSE(res.IsOk()) << c.path;
        EXPECT_EQ(res.Error(), c.error) << c.path;
    }

    int closedPort;
    {
        // The server is destroyed at the end of this block, which leaves a port number where
        // nothing should be listening any more.
        Testing::LoopbackServer gone;
        closedPort = gone.Port();
    }
    API::Init("http://127.0.0.1:" + std::to_string(closedPort), Testing::GAME_ID, "en-US");
    auto offline = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    EXPECT_FALSE(offline.IsOk());
    EXPECT_FALSE(offline.ErrorText().empty());
}

TEST_F(ApiFrame, AnAnswerThatDoesNotReadFailsWithTheDecodersMessage) {
    server.On("/updates", Reply{200, R"({"matches": [{"id": 1, "player_scores": [], "prize": 2.5}]})"});
    auto res = Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    EXPECT_FALSE(res.IsOk());
    // The message gives the path to the bad value, element 0 of matches and its prize. The 2.5 is
    // refused, not rounded.
    EXPECT_EQ(res.ErrorText(), "Cannot read \"matches[0].prize\": must be a 32-bit integer, found a float");
}

}  // namespace
