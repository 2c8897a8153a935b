// Signing in against the real server: a new device registers once and keeps its account,
// an outdated game is refused, a Google code signs in.
#include "integration/IntegrationFixture.h"

namespace Integration {
namespace {

using Tandrel::Tournaments::LoginResponse;

// Follows one device through three launches, then a second device. The token store outlives a
// launch, while the login path depends on what it holds: no personal token means registering, a
// stored one means logging in with it.
TEST_F(IntegrationTest, AnonymousAccountIsRegisteredOnceAndKeptAcrossLaunches) {
    StartServer();
    Launch("phone");
    auto first = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    ASSERT_TRUE(first.IsOk()) << first.ErrorText();
    const auto& me = first.Value();
    EXPECT_GT(me.user.id, 0);
    EXPECT_EQ(API::myUserId, me.user.id);
    EXPECT_EQ(me.user.countryCode, "DE");  // from the device's locale
    EXPECT_TRUE(me.user.name && !me.user.name->empty());
    EXPECT_EQ(me.wallet.sc, config.startingSc);
    EXPECT_EQ(me.xp.level, 1);
    EXPECT_FALSE(me.payer);
    ASSERT_TRUE(Store().HasKey(API::PERSONAL_TOKEN_KEY));
    ASSERT_TRUE(Store().HasKey(API::API_TOKEN_KEY));
    // Both tokens are copied now because the next login replaces the stored API token, and the
    // checks below need the old value.
    const std::string personal = Store().GetString(API::PERSONAL_TOKEN_KEY, "");
    const std::string token = Store().GetString(API::API_TOKEN_KEY, "");

    // The next launch logs in with the stored personal token: same player, a new API token.
    Launch("phone");
    // Launching alone already loads the stored API token, before any login is sent.
    EXPECT_EQ(API::apiToken, token);
    auto second = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    ASSERT_TRUE(second.IsOk()) << second.ErrorText();
    EXPECT_EQ(second.Value().user.id, me.user.id);
    EXPECT_EQ(Store().GetString(API::PERSONAL_TOKEN_KEY, ""), personal);
    // The personal token is the lasting one and stays the same; the API token is issued anew by
    // this login.
    EXPECT_NE(Store().GetString(API::API_TOKEN_KEY, ""), token);

    // The silent login uses the stored API token as it is.
    Launch("phone");
    auto silent = Await<LoginResponse>([](auto cb) { API::LoginSilent(cb); });
    ASSERT_TRUE(silent.IsOk()) << silent.ErrorText();
    EXPECT_EQ(silent.Value().user.id, me.user.id);
    EXPECT_EQ(API::myUserId, me.user.id);

    // Another device is another player.
    Launch("tablet");
    auto other = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    ASSERT_TRUE(other.IsOk()) << other.ErrorText();
    EXPECT_NE(other.Value().user.id, me.user.id);
}

TEST_F(IntegrationTest, OutdatedGameIsRefusedAndTheAccountSurvives) {
    StartServer();
    Launch("phone");
    // Has to come after Launch, which sets the version itself: the second launch below is back at
    // "1.0.0".
    API::clientVersion = "0.9.0";
    auto refused = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    EXPECT_FALSE(refused.IsOk());
    EXPECT_EQ(refused.Error(), "invalid_version");
    // A refused login must not leave a player signed in, even though the account now exists.
    EXPECT_EQ(API::myUserId, 0);
    // The registration went through; only this version may not play.
    EXPECT_TRUE(Store().HasKey(API::PERSONAL_TOKEN_KEY));

    Launch("phone");  // an updated game
    EXPECT_EQ(API::clientVersion, "1.0.0");
    // Uses the personal token kept from the refused attempt, so the updated game does not have to
    // register again.
    auto updated = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    EXPECT_TRUE(updated.IsOk()) << updated.ErrorText();
}

TEST_F(IntegrationTest, ServerOfAnotherGameRefusesWithItsOwnTexts) {
    StartServer();
    Launch("phone");
    // Called after Launch so that these settings replace the ones the launch made, while the
    // device's store stays in use.
    API::Init(server->BaseUrl(), "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", "en-US");
    auto registration = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    // Without a stored token LoginAnonymous registers first, so the failure carries the
    // registration's text. Nothing may be stored from it.
    EXPECT_EQ(registration.Error(), "Cannot register anonymous user");
    EXPECT_FALSE(Store().HasKey(API::PERSONAL_TOKEN_KEY));
    // A stored token makes the next call skip registration and go straight to the login, which
    // fails with a different text. The token's value does not matter here, as the game is refused
    // before the token is.
    Store().SetString(API::PERSONAL_TOKEN_KEY, "anything");
    auto login = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    EXPECT_EQ(login.Error(), "Unknown game_id");
    EXPECT_TRUE(Store().HasKey(API::PERSONAL_TOKEN_KEY));  // only "Invalid personal_token" forgets it
}

TEST_F(IntegrationTest, UnknownPersonalTokenIsForgottenAndANewAccountRegistered) {
    StartServer();
    Launch("phone");
    Store().SetString(API::PERSONAL_TOKEN_KEY, "not-a-token-this-server-issued");
    // The call that meets the bad token only reports the error and clears the store; it does not
    // register in the same go.
    auto refused = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    EXPECT_EQ(refused.Error(), "Invalid personal_token");
    EXPECT_FALSE(Store().HasKey(API::PERSONAL_TOKEN_KEY));
    // With the store empty again, the same call now takes the registration path.
    auto again = Await<LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
    EXPECT_TRUE(again.IsOk()) << again.ErrorText();
}

TEST_F(IntegrationTest, GoogleCodeSignsInAndKeepsTheAnonymousProgress) {
    StartServer();
    int anonymous = SignIn("phone");
    // Stands in for the code Google hands to the game: the account's data signed with the secret
    // the test shares with the server, issued at the test clock's time.
    const auto code = SandboxSign(GOOGLE_SECRET, {{"sub", "google-account-17"},
                                                  {"name", "Robin"},
                                                  {"iat", clock->NowSeconds()},
                                                  {"nonce", "n-1"}});
    auto google = Await<LoginResponse>([&](auto cb) { API::LoginGooglePlay(code, cb); });
    ASSERT_TRUE(google.IsOk()) << google.ErrorText();
    // The Google account is new to this server, so it is attached to the player already signed in
    // and no second player appears.
    EXPECT_EQ(google.Value().user.id, anonymous);
    EXPECT_EQ(API::myUserId, anonymous);
    // The token in use and the stored one have to agree, or the next launch would start with an
    // outdated token.
    EXPECT_EQ(Store().GetString(API::API_TOKEN_KEY, ""), API::apiToken.value_or(""));

    // A code is good once.
    auto reused = Await<LoginResponse>([&](auto cb) { API::LoginGooglePlay(code, cb); });
    // The signature is still valid, so the refusal comes from the code having been used.
    EXPECT_EQ(reused.Error(), "Invalid auth_code");
}

}  // namespace
}  // namespace Integration
