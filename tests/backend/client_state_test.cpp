// When the client's process-wide state changes: what a new Init keeps, and
// which login failures make the device forget its anonymous account.
#include "backend/BackendFixture.h"

using namespace Tandrel::Tournaments;
using Testing::Reply;

namespace {

using ClientState = Testing::BackendTest;

TEST_F(ClientState, InitKeepsOnlyTheStoredTokenAndLeavesTheMatchAndPlayer) {
    server.On("/login_google_play", Reply{200, Testing::LoginAnswer(6, "at-google-2")});
    ASSERT_TRUE(Await<LoginResponse>([](auto cb) { API::LoginGooglePlay("code-2", cb); }).IsOk());
    API::currentMatchId = 41;

    // This value never reaches the store, where the Google login left "at-google-2". Init reads
    // the store again and so discards it.
    API::apiToken = "held-in-memory-only";
    API::Init(server.Url(), Testing::GAME_ID, "en-US");
    EXPECT_EQ(API::apiToken, "at-google-2");
    EXPECT_EQ(API::myUserId, 6);
    EXPECT_EQ(API::currentMatchId, 41);

    // With the key gone, Init has to clear the token it loaded before instead of keeping it.
    Store().DeleteKey(API::API_TOKEN_KEY);
    API::Init(server.Url(), Testing::GAME_ID, "en-US");
    EXPECT_EQ(API::apiToken, std::nullopt);
}

TEST_F(ClientState, OnlyTheBackendsExactRejectionForgetsThePersonalToken) {
    Store().SetString(API::PERSONAL_TOKEN_KEY, "pt-kept-123");
    // Each reply misses the rejection by one detail: the right text under status 500, a lower-case
    // first letter, a trailing space. A loose comparison would drop the token and with it the
    // account.
    for (Reply reply : {Reply{500, R"({"error": "Invalid personal_token"})"},
                        Reply{200, R"({"error": "invalid personal_token"})"},
                        Reply{200, R"({"error": "Invalid personal_token "})"}}) {
        server.On("/login_anonymous", reply);
        auto res = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
        EXPECT_FALSE(res.IsOk()) << reply.body;
        EXPECT_EQ(Store().GetString(API::PERSONAL_TOKEN_KEY), "pt-kept-123") << reply.status << " " << reply.body;
    }
    EXPECT_EQ(API::myUserId, 0);
    // The token stays stored, so all three rounds log in directly. A registration here would mean
    // it had been forgotten.
    for (const auto& path : server.Paths()) EXPECT_EQ(path, "/login_anonymous");
}

}  // namespace
