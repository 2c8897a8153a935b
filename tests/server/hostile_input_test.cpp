// What a hostile or broken client can send: odd kinds, odd bytes, odd paths, forged or
// replayed credentials and racing calls. Every one gets a 200 {"error"} or a real 404 for a
// picture, and the player's state stays as it was.
#include <atomic>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "server/src/services/Images.h"
#include "server/src/services/SandboxTokens.h"

namespace ServerTests {
namespace {

// The cases further down reopen the same unnamed namespace and use this fixture too, so a change
// here reaches all of them.
class HostileInputTest : public ServerTest {
protected:
    void SetUp() override { StartServer(); }

    // Signs with the configured secret, so the code passes as genuine and the answer depends on
    // what the payload says.
    json GoogleLogin(const json& payload) {
        std::string code = TournamentServer::SandboxTokens::Sign(Cfg().sandboxGoogleSecret, payload);
        return Call("/login_google_play", {{"auth_code", code}, {"client_type", "android"}, {"version", "1.0.0"}});
    }
    // Adds the keys of a valid call, leaving the field under test as the only odd one. Bodies with
    // broken UTF-8, a doubled key or 1e999 are written out by hand below, since a json value
    // cannot hold or dump them.
    std::string WithKeys(json body, const Player& p) {
        body["game_id"] = GAME_ID;
        body["api_token"] = p.token;
        return body.dump();
    }
};

TEST_F(HostileInputTest, OddBytesKindsAndFramesGetAClearError) {
    Player p = NewPlayer();
    // The 20000 brackets sit in a field of an otherwise complete submit, so the nesting is what
    // gets refused, before the match is looked up.
    std::string deep = "{\"game_id\":\"" + GAME_ID + "\",\"api_token\":\"" + p.token +
                       "\",\"match_id\":1,\"score\":1,\"game_data\":[{\"a\":" + std::string(20000, '[') +
                       std::string(20000, ']') + "}]}";
    // Each row expects the exact error text, which also pins the order of the checks. An amount of
    // -5 is told to be positive, but the smallest 64-bit integer is already out of range, as is
    // 2^64 - 1. A score of 4321 fails on its range before match 1 is looked up, while a score of
    // 10 gets as far as the unknown match. Where personal_token is given twice the later value, 7,
    // counts, hence the complaint about its kind.
    struct Case {
        const char* path;
        std::string body;
        const char* error;
    } cases[] = {
        {"/spend_soft_currency", "{\"game_id\":\"\xff\xfe\",\"amount\":1}", "Invalid JSON body"},
        {"/spend_soft_currency", WithKeys({{"amount", -5}}, p), "Key amount must be positive"},
        {"/spend_soft_currency", WithKeys({{"amount", 0}}, p), "Key amount must be positive"},
        {"/spend_soft_currency", WithKeys({{"amount", 18446744073709551615ull}}, p), "Key amount is out of range"},
        {"/spend_soft_currency", WithKeys({{"amount", -9223372036854775807LL - 1}}, p), "Key amount is out of range"},
        {"/spend_soft_currency", WithKeys({{"amount", {{"n", 1}}}}, p), "Key amount must be an integer"},
        {"/spend_soft_currency", WithKeys({{"amount", json::array({1})}}, p), "Key amount must be an integer"},
        {"/spend_soft_currency", WithKeys({{"amount", 1.5}}, p), "Key amount must be an integer"},
        {"/spend_soft_currency", "{\"game_id\":\"" + GAME_ID + "\",\"api_token\":\"" + p.token + "\",\"amount\":1e999}",
         "Invalid JSON body"},
        {"/submit_score", WithKeys({{"match_id", 1}, {"score", -1}}, p), "Key score is out of range"},
        {"/submit_score", WithKeys({{"match_id", 1}, {"score", 4321}}, p), "Key score is out of range"},
        {"/submit_score", WithKeys({{"match_id", 999999}, {"score", 10}}, p), "Unknown match"},
        {"/submit_score", WithKeys({{"match_id", -1}, {"score", 10}}, p), "Unknown match"},
        {"/submit_score", deep, "JSON body nested deeper than 32 levels"},
        {"/abort_match", WithKeys({{"match_id", 2147483647}}, p), "Unknown match"},
        {"/league_rankings", WithKeys({{"page_size", 10}, {"page", 0}, {"around_user", "true"}}, p),
         "Key around_user must be true or false"},
        {"/spend_soft_currency", json{{"game_id", GAME_ID}, {"amount", 1}, {"api_token", std::string(25000, 'a')}}.dump(),
         "Key api_token is too long"},
        {"/spend_soft_currency", json{{"game_id", GAME_ID}, {"amount", 1}, {"api_token", "\xc3\xa9\xe2\x82\xac"}}.dump(),
         "Invalid api_token"},
        {"/claim_trophy_reward", WithKeys({{"trophy_id", "../../etc/passwd"}}, p), "Unknown trophy"},
        {"/consume_purchase", WithKeys({{"receipt", "a.b.c"}}, p), "Invalid receipt"},
        {"/consume_purchase", WithKeys({{"receipt", "\xf0\x9f\x8e\xaf.\xf0\x9f\x8e\xaf"}}, p), "Invalid receipt"},
        {"/login_anonymous", "{\"game_id\":\"" + GAME_ID + "\",\"personal_token\":\"x\",\"personal_token\":7,\"version\":\"1.0.0\"}",
         "Key personal_token must be a text"},
    };
    // Only the first 200 characters of a body are printed, as the nested one is over 40000 long.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(Raw(c.path, c.body)), c.error) << c.path << " " << c.body.substr(0, 200);

    // The frame does not depend on the declared content type, and a GET of an API path is refused.
    for (const char* type : {"text/plain", "application/x-www-form-urlencoded", "multipart/form-data; boundary=x"}) {
        // The body is a valid spend of 1, and the test asks only for a JSON object in reply,
        // whether the spend is accepted or not.
        auto res = client->Post("/spend_soft_currency", WithKeys({{"amount", 1}}, p), type);
        ASSERT_TRUE(res) << type;
        EXPECT_EQ(res->status, 200) << type;
        auto answer = json::parse(res->body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << type << ": " << res->body;
    }
    // API errors travel with status 200, even for an unknown path or for /images without a picture
    // name, so the error text is what tells them apart.
    for (const char* path : {"/updates", "/nope", "/images", "/promos/pick/x"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_FALSE(ErrorOf(json::parse(res->body, nullptr, false)).empty()) << path << ": " << res->body;
    }
    // The three posts with odd content types may have spent 1 each; the refused bodies before them
    // must have cost nothing.
    EXPECT_GE(Balance(p), Cfg().startingSc - 3);
}

TEST_F(HostileInputTest, PictureNamesCannotLeaveThePictureFolder) {
    // The names try plain and percent-encoded dots and slashes, a zero byte, a wrong-case folder,
    // a negative number and one too large for 64 bits.
    for (const char* path : {"/images/avatar/..%2F..%2Fdarts-server.png", "/images/avatar/../../darts-server.sqlite",
                             "/images/../darts-server.sqlite", "/images/avatar/%2e%2e.png", "/images/avatar/1.png/..",
                             "/images/avatar/99999999999999999999.png", "/images/AVATAR/1.png",
                             "/images/trophy/%00.png", "/images/avatar/-1.png"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res) << path;
        // Either a 404 or an ordinary 200 answer that is not a picture will do, because some of
        // these paths may not count as picture paths at all.
        EXPECT_TRUE(res->status == 404 || (res->status == 200 && res->get_header_value("Content-Type") != "image/png"))
            << path << " " << res->status;
        // An SQLite database file starts with the text "SQLite format 3", so finding that word
        // would mean the database itself had been sent.
        EXPECT_EQ(res->body.find("SQLite"), std::string::npos) << path;
    }
    // A proper name must still work; otherwise a server that refused every picture would pass the
    // loop above.
    auto ok = client->Get("/images/avatar/12.png");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->get_header_value("Content-Type"), "image/png");
}

TEST_F(HostileInputTest, GoogleNameCutToLengthStaysReadableText) {
    // 31 plain letters then a two-byte letter: a cut at 32 bytes would split it.
    std::string name = std::string(31, 'a') + "\xc3\xa9" + "xyz";
    // The name is 31 + 2 + 3 = 36 bytes. Cutting at 32 would keep half of the two-byte letter, so
    // the whole letter has to go and 31 bytes remain.
    json first = GoogleLogin({{"sub", "g-utf8"}, {"name", name}, {"iat", clock->NowSeconds()}, {"nonce", "1"}});
    ASSERT_FALSE(first.contains("error")) << first.dump();
    std::string shown = first["user"]["name"];
    EXPECT_EQ(shown, std::string(31, 'a'));
    // A second login by token shows the name again, so the shortened form must hold beyond the
    // first answer.
    json again = Ok("/login", {}, first["api_token"].get<std::string>());
    EXPECT_EQ(again["user"]["name"], shown);
}

TEST_F(HostileInputTest, GoogleCodeWithAnAbsurdIssueTimeIsExpired) {
    // These are the smallest and largest signed 64-bit values and the largest unsigned one.
    // Subtracting the smallest from the current time would overflow, and the last would turn into
    // -1 if forced into a signed integer. Times far in the future are reported as expired too.
    // Each code has its own nonce, so none can be refused as already used.
    for (json iat : {json(-9223372036854775807LL - 1), json(9223372036854775807LL), json(18446744073709551615ull)}) {
        json answer = GoogleLogin({{"sub", "g-iat"}, {"iat", iat}, {"nonce", iat.dump()}});
        EXPECT_EQ(ErrorOf(answer), "Expired auth_code") << iat.dump();
    }
}

TEST_F(HostileInputTest, RacingCallsNeitherOverspendNorPayTwice) {
    Player p = NewPlayer();
    std::int64_t start = Balance(p);
    // For an opening balance of 1000 this is 201: four spends take 804, and a fifth would need
    // 1005.
    std::int64_t amount = start / 5 + 1;  // four spends fit, the fifth does not
    const std::string trophy = Cfg().trophies.front().identifier;
    std::atomic<int> spent{0}, claimed{0}, failures{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            httplib::Client c(BaseUrl());
            json body = {{"game_id", GAME_ID}, {"api_token", p.token}};
            // Even threads spend and odd threads claim the same trophy, so both kinds of change
            // hit one wallet at the same time.
            if (i % 2 == 0) body["amount"] = amount;
            else body["trophy_id"] = trophy;
            auto res = c.Post(i % 2 == 0 ? "/spend_soft_currency" : "/claim_trophy_reward", body.dump(), "application/json");
            if (!res || res->status != 200) return (void)++failures;
            auto answer = json::parse(res->body, nullptr, false);
            if (!answer.is_object()) return (void)++failures;
            // An error answer is a normal outcome here, as three of the four claims must be turned
            // down; only a missing or unreadable answer counts as a failure.
            if (answer.contains("error")) return;
            (i % 2 == 0 ? spent : claimed)++;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(claimed, 1);
    std::int64_t reward = Cfg().trophies.front().scReward;
    // The expected balance is built from the answers the threads counted, so a spend that was
    // confirmed but overwritten by a racing claim would leave the wallet too rich.
    EXPECT_EQ(Balance(p), start + reward - spent * amount);
    EXPECT_GE(Balance(p), 0);
}

}  // namespace
}  // namespace ServerTests

namespace ServerTests {
namespace {

TEST_F(HostileInputTest, DeeplyNestedBodiesAreRefusedAndLongHeadersServed) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    // Lets the shortest allowed match time pass, so the submits below are not refused for coming
    // too soon.
    Advance(Cfg().fastestMatchSeconds);
    // The brackets start three levels down, inside the body, the game_data array and its object,
    // so the total depth is depth + 3. For the largest case, 400 bytes are set aside for the other
    // fields and the rest is halved because brackets come in pairs; the body then stays within the
    // size limit and is refused for its depth.
    auto submit = [&](std::size_t depth) {
        std::string body = "{\"game_id\":\"" + GAME_ID + "\",\"api_token\":\"" + a.token + "\",\"match_id\":" +
                           std::to_string(match) + ",\"score\":10,\"game_data\":[{\"a\":" + std::string(depth, '[') +
                           std::string(depth, ']') + "}]}";
        return Raw("/submit_score", body);
    };
    // Nested to the brim of the body limit: refused at once, and the match is untouched.
    EXPECT_EQ(ErrorOf(submit((TournamentServer::MAX_BODY_BYTES - 400) / 2)), "JSON body nested deeper than 32 levels");
    // 31 + 3 = 34 levels, just past the limit of 32.
    EXPECT_EQ(ErrorOf(submit(31)), "JSON body nested deeper than 32 levels");
    // 28 + 3 = 31 levels are accepted. That this submit succeeds also shows that the refused ones
    // did not use up the match's single score.
    json submitted = submit(28);
    EXPECT_FALSE(submitted.contains("error")) << submitted.dump().substr(0, 200);
    // The second player joins the match although its first score is already in, and receives the
    // one game_data entry submitted with it.
    json joined = Start(b);
    EXPECT_EQ(joined["match"]["id"], match);
    EXPECT_EQ(joined["game_data"].size(), 1u);

    // Picture links in this answer are built from the Host header, so a very long host has to pass
    // through the whole reply, not just the header parser.
    httplib::Headers longHost = {{"Host", std::string(7000, 'a')}};
    auto res = client->Post("/updates", longHost, json{{"game_id", GAME_ID}, {"api_token", a.token}}.dump(),
                            "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(json::parse(res->body, nullptr, false).contains("matches"));
}

}  // namespace
}  // namespace ServerTests

namespace ServerTests {
namespace {

TEST_F(HostileInputTest, AnAuthCodeWrittenDifferentlyIsStillTheSameUsedCode) {
    json payload = {{"sub", "g-replay"}, {"iat", clock->NowSeconds()}, {"nonce", "n1"}};
    std::string code = TournamentServer::SandboxTokens::Sign(Cfg().sandboxGoogleSecret, payload);
    // Signing happens once, outside this helper, so every attempt presents the same payload and
    // signature and only the spelling of the code differs.
    auto login = [&](const std::string& c) {
        return Call("/login_google_play", {{"auth_code", c}, {"client_type", "android"}, {"version", "1.0.0"}});
    };
    ASSERT_FALSE(login(code).contains("error"));
    std::string swapped = code;
    // Turns the URL-safe base64 letters into the standard ones. A decoder that takes both
    // alphabets, or ignores the = padding, reads the same bytes from every variant, so a used code
    // must not be remembered by its spelling alone.
    for (char& ch : swapped) ch = ch == '-' ? '+' : ch == '_' ? '/' : ch;
    for (const std::string& again : {code, code + "=", code + "==", swapped})
        EXPECT_EQ(ErrorOf(login(again)), "Invalid auth_code") << again;
}

}  // namespace
}  // namespace ServerTests

namespace ServerTests {
namespace {

TEST_F(HostileInputTest, MadeUpPictureNamesAreNotDrawnOrStored) {
    // Counts the regular files at any depth under the images folder. With the error code, a folder
    // that cannot be opened gives 0 instead of an exception.
    auto count = [&] {
        std::size_t n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir.path + "/images", ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); ++it)
            n += it->is_regular_file() ? 1 : 0;
        return n;
    };
    // One real picture is fetched before counting, so whatever the server sets up on first use is
    // already in the number.
    ASSERT_EQ(client->Get("/images/avatar/7.png")->status, 200);
    std::size_t before = count();
    for (int i = 0; i < 20; ++i) {
        // Besides unknown names and ids, the list has avatar numbers padded with zeros, which
        // would be second names for real pictures, and numbers from 100000 up, just past the last
        // avatar.
        for (std::string path : {"/images/trophy/made-up-" + std::to_string(i) + ".png",
                                 "/images/avatar/00000000" + std::to_string(i % 10) + ".png",
                                 "/images/avatar/" + std::to_string(100000 + i) + ".png",
                                 "/images/shop/" + std::to_string(900000000 + i) + ".png",
                                 "/images/tournament/" + std::to_string(900000000 + i) + ".png",
                                 "/images/promo/" + std::to_string(900000000 + i) + ".png"}) {
            auto res = client->Get(path);
            ASSERT_TRUE(res) << path;
            EXPECT_EQ(res->status, 404) << path;
        }
    }
    EXPECT_EQ(count(), before);
    // A big pack number draws a full picture at once instead of coins far above its top.
    EXPECT_EQ(TournamentServer::Images::Render("shop", "999999999"), TournamentServer::Images::Render("shop", "64"));
    // 0 and 99999 are the two ends of the avatar range, so the refusals above must not have cut
    // into it.
    for (const char* real : {"/images/avatar/0.png", "/images/avatar/99999.png", "/images/shop/1.png",
                             "/images/tournament/1.png"})
        EXPECT_EQ(client->Get(real)->status, 200) << real;
}

}  // namespace
}  // namespace ServerTests

namespace ServerTests {
namespace {

TEST_F(HostileInputTest, AnotherPlayersMatchCannotBeScoredOrAborted) {
    Player a = NewPlayer(), b = NewPlayer();
    std::int64_t match = Start(a)["match"]["id"];
    std::int64_t balanceB = Balance(b);
    EXPECT_EQ(ErrorOf(Call("/update_score", {{"match_id", match}, {"score", 100}}, b.token)), "Unknown match");
    // 4320 is the highest score the range check lets through, so the refusal is about whose match
    // it is and not about the number.
    EXPECT_EQ(ErrorOf(Submit(b, match, 4320)), "Unknown match");
    EXPECT_EQ(ErrorOf(Call("/abort_match", {{"match_id", match}}, b.token)), "Unknown match");
    // The refused abort must not bring the other player a refund, nor the refused submit a prize.
    EXPECT_EQ(Balance(b), balanceB);
    // The owner can still update the match, so the calls above neither ended it nor left their 100
    // behind.
    json mine = Ok("/update_score", {{"match_id", match}, {"score", 5}}, a.token);
    EXPECT_EQ(mine["match"]["player_scores"][0]["score"], 5);

    // A body sent in chunks is held to the same size limit.
    std::string big = json{{"game_id", GAME_ID}, {"pad", std::string(TournamentServer::MAX_BODY_BYTES, 'x')}}.dump();
    // With a content provider and no length, the client sends the body in chunks without a
    // Content-Length, so the server can only apply its limit to the bytes as they arrive. The
    // padding alone is as long as the limit, and the other fields push the body over it.
    auto res = client->Post(
        "/register_anonymous",
        [&](size_t offset, httplib::DataSink& sink) {
            // offset is the number of bytes sent so far; pieces of up to 4096 bytes follow until
            // done() closes the body.
            if (offset < big.size()) sink.write(big.data() + offset, std::min<size_t>(4096, big.size() - offset));
            else sink.done();
            return true;
        },
        "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(ErrorOf(json::parse(res->body, nullptr, false)), "Request body too large") << res->body;
}

}  // namespace
}  // namespace ServerTests

namespace ServerTests {
namespace {

TEST_F(HostileInputTest, RacingStartsAndSubmitsKeepMatchesToTwoPlayersAndOneScore) {
    Player host = NewPlayer();
    std::int64_t match = Start(host)["match"]["id"];
    std::vector<Player> guests;
    // The guests are registered before any thread starts, so the race is between the match starts
    // alone.
    for (int i = 0; i < 6; ++i) guests.push_back(NewPlayer());
    std::atomic<int> joinedHost{0}, submitted{0}, refused{0};
    std::vector<std::thread> threads;
    // Makes a new client per call, so that no two threads share a connection and the requests can
    // really overlap.
    auto post = [&](const std::string& path, json body) {
        httplib::Client c(BaseUrl());
        body["game_id"] = GAME_ID;
        auto res = c.Post(path.c_str(), body.dump(), "application/json");
        return res ? json::parse(res->body, nullptr, false) : json();
    };
    for (auto& g : guests)
        threads.emplace_back([&, token = g.token] {
            json a = post("/start_match", {{"api_token", token}, {"tournament_info_id", 1}});
            if (a.contains("match") && a["match"]["id"] == match) ++joinedHost;
        });
    // The clock moves while guests may still be joining, but before the first submit thread
    // exists, so the host's match is old enough for every submit.
    Advance(Cfg().fastestMatchSeconds);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            json a = post("/submit_score", {{"api_token", host.token}, {"match_id", match}, {"score", 50}});
            (a.contains("error") ? refused : submitted)++;
        });
    for (auto& t : threads) t.join();
    // A match holds two players, so one of the six guests gets the open seat and the other five
    // must be given a different match.
    EXPECT_EQ(joinedHost, 1);
    EXPECT_EQ(submitted, 1);
    // All four submits carry the same score for the same player, so whichever arrives first is
    // kept and the other three must be refused.
    EXPECT_EQ(refused, 3);
}

}  // namespace
}  // namespace ServerTests
