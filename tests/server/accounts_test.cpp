/*
 * Tests the server's sign-in calls over HTTP: anonymous accounts, signed sandbox Google codes,
 * token lifetime, client versions and per-address limits. Requests go through the fixture's Call,
 * which adds the game id, locale and token, and refusals are read back with ErrorOf as exact
 * texts. The server runs on the fixture's manual clock, so limits refill and codes expire only
 * when a test calls Advance. Tests that need other settings call StartServer again with a config
 * patch.
 */
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "ServerFixture.h"
#include "server/src/services/SandboxTokens.h"

namespace ServerTests {
namespace {

class AccountsTest : public ServerTest {
protected:
    // Calling StartServer again in a test body first stops this server, so a patched config
    // replaces the quiet one, while the data folder and the clock carry on. A skip raised here
    // also skips the test body.
    void SetUp() override { StartServer(); }

    // Signs with the running server's own secret unless another is given. The nonce joins time and
    // subject, so the same pair gives the same nonce: 1000 and "google-42" make "1000google-42". A
    // second usable code for one subject needs another issuedAt.
    std::string GoogleCode(const std::string& sub, std::int64_t issuedAt, const std::string& secret = "") {
        return TournamentServer::SandboxTokens::Sign(secret.empty() ? Cfg().sandboxGoogleSecret : secret,
                                                     {{"sub", sub}, {"name", "Gina Google"}, {"iat", issuedAt},
                                                      {"nonce", std::to_string(issuedAt) + sub}});
    }
    // Uses Call, not Ok, so that a refusal comes back to the test instead of failing it. A token,
    // when given, names the player already signed in on the device.
    json GoogleLogin(const std::string& code, const std::string& token = "") {
        return Call("/login_google_play", {{"auth_code", code}, {"client_type", "android"}, {"version", "1.0.0"}},
                    token);
    }
};

TEST_F(AccountsTest, SignInsAreRateLimitedPerAddress) {
    StartServer({{"bots", {{"enabled", false}}},
                 {"rate_limits", {{"sign_ins_per_minute", 6}, {"sign_in_burst", 3}, {"include_loopback", true}}}});
    // Each instance keeps its own buckets: talk to one, not through a balancer.
    client = std::make_unique<httplib::Client>(server->BaseUrl());
    Player p = NewPlayer();  // two sign-ins of the three
    EXPECT_FALSE(Call("/login", {}, p.token).contains("error"));
    const std::string refused = "Too many sign-ins from this address, try again in a minute";
    // One body serves all four paths. It has no auth_code, yet /login_google_play must answer with
    // the limit's text, so the limit is checked before the missing key.
    for (const char* path : {"/register_anonymous", "/login_anonymous", "/login_google_play", "/login"})
        EXPECT_EQ(ErrorOf(Call(path, {{"personal_token", p.personalToken}, {"version", "1.0.0"}}, p.token)), refused) << path;
    // Other calls are not held back, and the bucket refills with time (one per 10 s here).
    EXPECT_FALSE(Call("/updates", {}, p.token).contains("error"));
    Advance(10);
    EXPECT_FALSE(Call("/login", {}, p.token).contains("error"));
    // Ten seconds at 6 per minute give back a single sign-in, which the line above used. The four
    // refused calls must not have changed that balance.
    EXPECT_EQ(ErrorOf(Call("/login", {}, p.token)), refused);
}

TEST_F(AccountsTest, BehindATrustedProxyEachPlayerHasTheirOwnSignInLimit) {
    StartServer({{"bots", {{"enabled", false}}},
                 {"rate_limits",
                  {{"sign_ins_per_minute", 6}, {"sign_in_burst", 2}, {"include_loopback", true},
                   {"trusted_proxies", {"127.0.0.1"}}}}});
    // The test is the proxy here: it talks to one instance and names the player as haproxy does.
    httplib::Client direct(server->BaseUrl());
    // Posts by hand because Call has no way to set a header.
    auto registerFrom = [&](const std::string& forwardedFor) {
        httplib::Headers headers = {{"X-Forwarded-For", forwardedFor}};
        auto res = direct.Post("/register_anonymous", headers, json{{"game_id", GAME_ID}}.dump(), "application/json");
        return res ? json::parse(res->body, nullptr, false) : json();
    };
    const std::string refused = "Too many sign-ins from this address, try again in a minute";
    EXPECT_FALSE(registerFrom("203.0.113.5").contains("error"));
    EXPECT_FALSE(registerFrom("198.51.100.9, 203.0.113.5").contains("error"));
    EXPECT_EQ(ErrorOf(registerFrom("192.0.2.77, 203.0.113.5")), refused);
    // Another player behind the same proxy is not held back by the first.
    EXPECT_FALSE(registerFrom("203.0.113.6").contains("error"));

    // Proxies must be given as addresses; a host name is refused when the config is read, before
    // any server starts.
    EXPECT_THROW(TournamentServer::Config::FromPatch({{"rate_limits", {{"trusted_proxies", {"haproxy.local"}}}}}),
                 TournamentServer::ConfigError);
}

TEST_F(AccountsTest, AnonymousAccountLogsInAgainWithItsPersonalToken) {
    Player p = NewPlayer("de-DE");
    // 43 is 256 bits at 6 bits per base64 character, rounded up, without padding.
    EXPECT_GE(p.token.size(), 43u);  // 256 random bits
    json again = Ok("/login_anonymous", {{"personal_token", p.personalToken}, {"version", "1.0.0"}});
    EXPECT_EQ(again["user"]["id"], p.id);
    // The country stays as registered: this login sent Call's default locale, en-US.
    EXPECT_EQ(again["user"]["country_code"], "DE");
    EXPECT_EQ(again["wallet"]["sc"], Cfg().startingSc);
    // The JSON must keep a decimal point, since a plain 0 would parse as an integer.
    EXPECT_TRUE(again["xp"]["progress"].is_number_float());
    EXPECT_EQ(again["payer"], false);
    EXPECT_NE(again["api_token"], p.token);

    // Both tokens work for the silent login, which answers the same player and no new token.
    for (const std::string& token : {p.token, again["api_token"].get<std::string>()}) {
        json login = Ok("/login", {}, token);
        EXPECT_EQ(login["user"]["id"], p.id);
        EXPECT_FALSE(login.contains("api_token"));
    }
}

TEST_F(AccountsTest, OfTokensIssuedInOneSecondTheOldestIsRevokedFirst) {
    // The clock stands still: all eleven logins happen in the same second.
    Player p = NewPlayer();
    std::vector<std::string> tokens = {p.token};
    for (int i = 0; i < 10; ++i)
        tokens.push_back(Ok("/login_anonymous", {{"personal_token", p.personalToken}, {"version", "1.0.0"}})["api_token"]);
    // NewPlayer's login and the ten in the loop make eleven tokens, and ten stay valid. With equal
    // issue times, the order must come from something other than the clock.
    EXPECT_EQ(ErrorOf(Call("/login", {}, tokens[0])), "Invalid api_token");
    for (std::size_t i = 1; i < tokens.size(); ++i) EXPECT_EQ(ErrorOf(Call("/login", {}, tokens[i])), "") << i;
}

TEST_F(AccountsTest, LoginRefusals) {
    Player p = NewPlayer();
    struct Case {
        const char* path;
        json body;
        std::string token;
        const char* error;
    } cases[] = {
        {"/login_anonymous", {{"personal_token", "not-a-token"}, {"version", "1.0.0"}}, "", "Invalid personal_token"},
        {"/login_anonymous", {{"personal_token", p.personalToken}, {"version", "0.0.0"}}, "", "invalid_version"},
        {"/login_anonymous", {{"personal_token", p.personalToken}, {"version", "0.9.12"}}, "", "invalid_version"},
        {"/login_anonymous", {{"personal_token", p.personalToken}, {"version", "one"}}, "", "invalid_version"},
        {"/login_anonymous", {{"personal_token", p.personalToken}}, "", "Missing key: version"},
        {"/login", {{"version", "0.0.0"}}, p.token, "invalid_version"},
        {"/login", {}, "", "Missing api_token"},
        {"/login", {}, "forged", "Invalid api_token"},
        {"/login_google_play", {{"version", "1.0.0"}}, "", "Missing key: auth_code"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(Call(c.path, c.body, c.token)), c.error) << c.path << c.body;

    // A newer client is welcome.
    Ok("/login_anonymous", {{"personal_token", p.personalToken}, {"version", "1.0.10"}});
    Ok("/login_anonymous", {{"personal_token", p.personalToken}, {"version", "2.0"}});

    // Sent with Raw because Call would overwrite game_id. The valid token shows that it does not
    // make up for a wrong game.
    json foreign = {{"game_id", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}, {"api_token", p.token}};
    EXPECT_EQ(ErrorOf(Raw("/login", foreign.dump())), "Unknown game_id");
    EXPECT_EQ(ErrorOf(Raw("/register_anonymous", "{}")), "Missing key: game_id");
}

TEST_F(AccountsTest, MinimumVersionComesFromTheConfig) {
    StartServer({{"bots", {{"enabled", false}}}, {"min_client_version", "1.2.0"}});
    // Registration sends no version and still succeeds; the minimum applies at login.
    std::string personal = Ok("/register_anonymous")["personal_token"];
    EXPECT_EQ(ErrorOf(Call("/login_anonymous", {{"personal_token", personal}, {"version", "1.0.0"}})),
              "invalid_version");
    // 1.1.9 is below 1.2.0 although its last part is larger, because earlier parts decide first.
    // The minimum itself is accepted.
    EXPECT_EQ(ErrorOf(Call("/login_anonymous", {{"personal_token", personal}, {"version", "1.1.9"}})),
              "invalid_version");
    Ok("/login_anonymous", {{"personal_token", personal}, {"version", "1.2.0"}});
}

TEST_F(AccountsTest, TokensAreStoredOnlyAsDigests) {
    if (ON_POSTGRES) GTEST_SKIP() << "reads the SQLite file itself";
    Player p = NewPlayer();
    StopServer();
    std::stringstream bytes;
    // Recent writes may still be in the WAL file, so both are searched. The main file goes first:
    // streaming a missing or empty file sets failbit on bytes, and later insertions would then do
    // nothing.
    for (const char* file : {"darts-server.sqlite", "darts-server.sqlite-wal"}) {
        std::ifstream in(dir.path + "/" + file, std::ios::binary);
        bytes << in.rdbuf();
    }
    EXPECT_EQ(bytes.str().find(p.token), std::string::npos);
    EXPECT_EQ(bytes.str().find(p.personalToken), std::string::npos);
}

TEST_F(AccountsTest, SandboxGoogleCodeSignsInOnceAndKeepsTheAnonymousProgress) {
    Player anon = NewPlayer();
    // Spending 100 marks this wallet, so the balance below shows that the progress was kept and
    // not started afresh.
    Ok("/spend_soft_currency", {{"amount", 100}}, anon.token);

    std::string code = GoogleCode("google-42", clock->NowSeconds());
    json first = GoogleLogin(code, anon.token);
    ASSERT_FALSE(first.contains("error")) << first;
    EXPECT_EQ(first["user"]["id"], anon.id);  // the anonymous account is now bound to Google
    EXPECT_EQ(first["user"]["name"], "Gina Google");
    EXPECT_EQ(first["wallet"]["sc"], Cfg().startingSc - 100);

    EXPECT_EQ(ErrorOf(GoogleLogin(code)), "Invalid auth_code");  // one use only

    // The same Google account on another device finds the same player.
    Player other = NewPlayer();
    // One second more gives a new nonce, as the clock has not moved. The existing Google binding
    // wins over the device's own anonymous token.
    json later = GoogleLogin(GoogleCode("google-42", clock->NowSeconds() + 1), other.token);
    EXPECT_EQ(later["user"]["id"], anon.id);
    EXPECT_EQ(Ok("/login", {}, later["api_token"])["user"]["id"], anon.id);
}

TEST_F(AccountsTest, SandboxGoogleCodeMustBeSignedAndFresh) {
    auto now = clock->NowSeconds();
    std::string good = GoogleCode("google-7", now);
    std::string tampered = good;
    // Picks a letter that differs from the present one, so the code really changes.
    tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(ErrorOf(GoogleLogin(tampered)), "Invalid auth_code");
    EXPECT_EQ(ErrorOf(GoogleLogin(GoogleCode("google-7", now, "some other secret"))), "Invalid auth_code");
    EXPECT_EQ(ErrorOf(GoogleLogin("not even close")), "Invalid auth_code");
    EXPECT_EQ(ErrorOf(GoogleLogin(GoogleCode("google-7", now - Cfg().authCodeMaxAgeSeconds - 1))), "Expired auth_code");
    Advance(Cfg().authCodeMaxAgeSeconds + 5);
    // This code was never accepted before, so its age alone explains the refusal.
    EXPECT_EQ(ErrorOf(GoogleLogin(good)), "Expired auth_code");
}

}  // namespace
}  // namespace ServerTests
