/*
 * Follows the login calls through the state they keep. An anonymous login registers first if the
 * store holds no personal token, then logs in with it; a silent login sends the api token already
 * held; a Google login exchanges an auth code for one. The tests compare the order of paths at the
 * server, the store, which outlives Launch, and the client's static members, which Launch resets.
 */
#include "backend/BackendFixture.h"

using namespace Tandrel::Tournaments;
using Testing::Reply;

namespace {

class ApiLogin : public Testing::BackendTest {
protected:
    Result<LoginResponse> Anonymous() {
        return Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    }
};

TEST_F(ApiLogin, AFreshDeviceRegistersOnceAndLaterLaunchesOnlyLogIn) {
    std::vector<std::string> lines;
    // Attached before the first token arrives, so lines written during the logins are collected
    // along with the one logged on purpose below.
    auto listening = Engine::Log::AddListener([&](auto, const std::string& line) { lines.push_back(line); });
    server.On("/register_anonymous", Reply{200, R"({"personal_token": "pt-4f1c9a"})"});
    server.On("/login_anonymous", Reply{200, Testing::LoginAnswer(11, "at-77e2b0")});
    // GetUpdates serves only to send one more request after the login. An error answer is enough,
    // as just the body sent is looked at.
    server.On("/updates", Reply{200, R"({"error": "later"})"});

    auto first = Anonymous();
    ASSERT_TRUE(first.IsOk()) << first.ErrorText();
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/register_anonymous", "/login_anonymous"}));
    EXPECT_EQ(OwnKeys("/register_anonymous"), Json::object());
    EXPECT_EQ(OwnKeys("/login_anonymous"),
              (Json{{"personal_token", "pt-4f1c9a"}, {"client_type", "linux"}, {"version", "1.0.0"}}));
    EXPECT_EQ(first.Value().user.id, 11);
    EXPECT_EQ(first.Value().wallet.sc, 250);
    EXPECT_EQ(API::myUserId, 11);
    EXPECT_EQ(Store().GetString(API::PERSONAL_TOKEN_KEY), "pt-4f1c9a");
    EXPECT_EQ(Store().GetString(API::API_TOKEN_KEY), "at-77e2b0");

    Launch();  // the next start of the game
    // Launch cleared the token and Init read it back from the store. The user id is not restored
    // and stays 0 until a login succeeds.
    EXPECT_EQ(API::apiToken, "at-77e2b0");
    EXPECT_EQ(API::myUserId, 0);
    server.On("/login_anonymous", Reply{200, Testing::LoginAnswer(11, "at-second")});
    ASSERT_TRUE(Anonymous().IsOk());
    // The server keeps its record across launches, so the list has grown by a single login and no
    // second registration.
    EXPECT_EQ(server.Paths(),
              (std::vector<std::string>{"/register_anonymous", "/login_anonymous", "/login_anonymous"}));
    EXPECT_EQ(LastBody("/login_anonymous")["personal_token"], "pt-4f1c9a");
    // The login request still carries the previous launch's token; the new one takes over only
    // once the answer has arrived.
    EXPECT_EQ(LastBody("/login_anonymous")["api_token"], "at-77e2b0");
    EXPECT_EQ(API::apiToken, "at-second");
    Await<GetUpdatesResponse>([](auto cb) { API::GetUpdates(cb); });
    EXPECT_EQ(LastBody("/updates")["api_token"], "at-second");

    // Whoever logs a token, the log shows it masked.
    Engine::Log::Info("TOKENS pt-4f1c9a at-77e2b0 at-second");
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("pt-4f1c9a"), std::string::npos) << line;
        EXPECT_EQ(line.find("at-77e2b0"), std::string::npos) << line;
        EXPECT_EQ(line.find("at-second"), std::string::npos) << line;
    }
    // Without this check the loop above would also pass if the listener had never been called.
    EXPECT_FALSE(lines.empty());
}

TEST_F(ApiLogin, AFailedRegistrationAlwaysSaysTheSame) {
    // The four replies are a backend error, an error status, a token of the wrong type and a body
    // that is not an object. All end in one fixed text, so the caller cannot tell the causes
    // apart.
    for (Reply reply : {Reply{200, R"({"error": "database is down"})"}, Reply{500, R"({"error": "x"})"},
                        Reply{200, R"({"personal_token": 5})"}, Reply{200, "[]"}}) {
        server.On("/register_anonymous", reply);
        auto res = Anonymous();
        EXPECT_FALSE(res.IsOk()) << reply.body;
        EXPECT_EQ(res.Error(), "Cannot register anonymous user") << reply.body;
    }
    // A failed registration must store nothing, or the next attempt would skip registering and log
    // in with a useless token.
    EXPECT_FALSE(Store().HasKey(API::PERSONAL_TOKEN_KEY));
    for (const auto& path : server.Paths()) EXPECT_EQ(path, "/register_anonymous");
}

TEST_F(ApiLogin, ARejectedPersonalTokenIsForgottenAndTheNextLoginRegistersAgain) {
    Store().SetString(API::PERSONAL_TOKEN_KEY, "pt-old");
    // An error other than the rejection keeps the token, because dropping it would make the next
    // login register a new account.
    server.On("/login_anonymous", Reply{200, R"({"error": "Server busy"})"});
    EXPECT_EQ(Anonymous().Error(), "Server busy");
    EXPECT_TRUE(Store().HasKey(API::PERSONAL_TOKEN_KEY)) << "only a rejected token is dropped";

    server.On("/login_anonymous", Reply{200, R"({"error": "Invalid personal_token"})"});
    EXPECT_EQ(Anonymous().Error(), "Invalid personal_token");
    EXPECT_FALSE(Store().HasKey(API::PERSONAL_TOKEN_KEY));
    EXPECT_EQ(API::myUserId, 0);

    server.On("/register_anonymous", Reply{200, R"({"personal_token": "pt-new"})"});
    server.On("/login_anonymous", Reply{200, Testing::LoginAnswer(12, "at-new")});
    ASSERT_TRUE(Anonymous().IsOk());
    // Two refused logins with the old token come first. The rejected call does not register by
    // itself; the next call does, and then logs in with the new token.
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/login_anonymous", "/login_anonymous",
                                                        "/register_anonymous", "/login_anonymous"}));
    EXPECT_EQ(LastBody("/login_anonymous")["personal_token"], "pt-new");
}

TEST_F(ApiLogin, SilentLoginUsesTheStoredTokenWithoutReplacingIt) {
    auto none = Await<LoginResponse>([](auto cb) { API::LoginSilent(cb); });
    EXPECT_EQ(none.Error(), "No api_token found");
    // Without a token the call fails on the device and sends nothing.
    EXPECT_TRUE(server.Requests().empty());

    Store().SetString(API::API_TOKEN_KEY, "at-kept");
    // Init is what loads the stored token into memory, so a new launch is needed after writing to
    // the store.
    Launch();
    server.On("/login", Reply{200, Testing::LoginAnswer(21, "at-other")});
    auto res = Await<LoginResponse>([](auto cb) { API::LoginSilent(cb); });
    ASSERT_TRUE(res.IsOk()) << res.ErrorText();
    EXPECT_EQ(OwnKeys("/login"), Json::object());
    EXPECT_EQ(LastBody("/login")["api_token"], "at-kept");
    EXPECT_EQ(API::myUserId, 21);
    // The answer offered "at-other", but this login takes only the user id from it and leaves the
    // token alone in memory and in the store.
    EXPECT_EQ(API::apiToken, "at-kept");
    EXPECT_EQ(Store().GetString(API::API_TOKEN_KEY), "at-kept");
}

TEST_F(ApiLogin, GoogleLoginStoresTheTokenBeforeTheAnswerIsRead) {
    // This answer has a token but no wallet, so it cannot be decoded as a LoginResponse. The token
    // is stored even so, while the user id waits for a complete answer.
    server.On("/login_google_play", Reply{200, R"({"api_token": "at-google", "user": {"id": 5}, "payer": true})"});
    auto broken = Await<LoginResponse>([](auto cb) { API::LoginGooglePlay("code-1", cb); });
    EXPECT_FALSE(broken.IsOk());
    EXPECT_EQ(broken.ErrorText(), "Cannot read \"wallet\": must be an object, found nothing (the key is missing)");
    EXPECT_EQ(OwnKeys("/login_google_play"),
              (Json{{"auth_code", "code-1"}, {"client_type", "linux"}, {"version", "1.0.0"}}));
    EXPECT_EQ(Store().GetString(API::API_TOKEN_KEY), "at-google");
    EXPECT_EQ(API::myUserId, 0) << "no effect of a login whose answer does not read";

    server.On("/login_google_play", Reply{200, Testing::LoginAnswer(6, "at-google-2")});
    auto ok = Await<LoginResponse>([](auto cb) { API::LoginGooglePlay("code-2", cb); });
    ASSERT_TRUE(ok.IsOk());
    EXPECT_EQ(API::myUserId, 6);
    EXPECT_EQ(ok.Value().user.countryCode, "DE");
    EXPECT_EQ(API::apiToken, "at-google-2");
}

}  // namespace
