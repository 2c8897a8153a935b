/*
 * Checks a tournament server from the outside, mostly by sending HTTP requests and comparing the
 * JSON that comes back. The fixture tests start with a server already running from SetUp. Some of
 * them start more servers, with options or a config patch of their own, to look at folder
 * permissions, log masking, start-up refusals and restarts. Where a test starts a server from its
 * own options, it asks for port 0, so that a free port is picked and servers can run side by side.
 * The two tests at the end do without the fixture and bring their own temporary folder and client.
 */
#include <sqlite3.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "ServerFixture.h"
#include "log/Log.h"
#include "server/src/storage/sqlite/SqliteDatabase.h"
#include "server/src/Embedded.h"
#include "server/src/storage/Schema.h"
#include "server/src/http/TlsDev.h"

namespace ServerTests {
namespace {

class ProtocolTest : public ServerTest {
protected:
    void SetUp() override { StartServer(); }

    // Collects every http URL in an answer.
    static void Urls(const json& v, std::vector<std::string>& out) {
        // Searching with rfind from position 0 can only match at the start, so this is a prefix
        // test: https links are collected too, while a text that merely mentions a link further on
        // is not.
        if (v.is_string() && v.get<std::string>().rfind("http", 0) == 0) out.push_back(v);
        // Iterating a JSON object yields its values, so keys are not looked at. The recursion ends
        // at texts, numbers and other plain values.
        if (v.is_structured())
            for (auto& e : v) Urls(e, out);
    }
};

TEST_F(ProtocolTest, BadInputGetsAClearErrorAndChangesNothing) {
    Player p = NewPlayer();
    // The body is taken by value, so the cases don't share keys. An empty {} arrives as JSON null
    // and becomes an object when the first key is assigned.
    auto withKeys = [&](json body) {
        body["game_id"] = GAME_ID;
        body["api_token"] = p.token;
        return body.dump();
    };
    // The error text must match exactly, so the cases also fix how near misses are sorted: null
    // counts as a missing key, while true is a wrong type. 1.0 is refused as a non-integer
    // although it is whole, and 5000000000 is an integer but lies above the 32-bit maximum of
    // 2147483647.
    struct Case {
        const char* path;
        std::string body;
        const char* error;
    } cases[] = {
        {"/start_match", "{\"game_id\": ", "Invalid JSON body"},
        {"/start_match", "[1, 2]", "Request body must be a JSON object"},
        {"/start_match", "", "Invalid JSON body"},
        {"/start_match", withKeys({}), "Missing key: tournament_info_id"},
        {"/start_match", withKeys({{"tournament_info_id", "1"}}), "Key tournament_info_id must be an integer"},
        {"/start_match", withKeys({{"tournament_info_id", 1.0}}), "Key tournament_info_id must be an integer"},
        {"/start_match", withKeys({{"tournament_info_id", 5000000000LL}}), "Key tournament_info_id is out of range"},
        {"/spend_soft_currency", withKeys({{"amount", nullptr}}), "Missing key: amount"},
        {"/spend_soft_currency", withKeys({{"amount", true}}), "Key amount must be an integer"},
        {"/submit_score", withKeys({{"match_id", 1}}), "Missing key: score"},
        {"/submit_score", withKeys({{"match_id", 1}, {"score", 10}, {"game_data", "x"}}), "Key game_data must be a list"},
        {"/consume_purchase", withKeys({{"receipt", 12}}), "Key receipt must be a text"},
        {"/claim_trophy_reward", withKeys({}), "Missing key: trophy_id"},
        {"/spend_soft_currency", json{{"game_id", GAME_ID}, {"amount", 5}}.dump(), "Missing api_token"},
        {"/spend_soft_currency", json{{"game_id", 7}, {"api_token", p.token}, {"amount", 5}}.dump(),
         "Key game_id must be a text"},
        {"/no_such_thing", withKeys({}), "Unknown path: /no_such_thing"},
        {"/login_anonymous", json{{"game_id", GAME_ID}, {"personal_token", "x"}, {"version", 1}}.dump(),
         "Key version must be a text"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(Raw(c.path, c.body)), c.error) << c.path << " " << c.body;

    // The padding alone is as long as the limit, so the keys around it push the body over. The
    // amount and token are well formed, which leaves the size as the reason for the refusal.
    std::string huge = withKeys({{"amount", 1}, {"padding", std::string(TournamentServer::MAX_BODY_BYTES, 'x')}});
    EXPECT_EQ(ErrorOf(Raw("/spend_soft_currency", huge)), "Request body too large");

    // A GET on a path that is otherwise posted to still gets status 200. The failure is told in
    // the body, so a client can't rely on the status alone.
    auto get = client->Get("/start_match");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(ErrorOf(json::parse(get->body)), "Unknown path");

    // Several refused requests above carried a spendable amount or named a match. Had one of the
    // spends of 5 gone through, the balance would now be 5 below the starting sum.
    json state = Ok("/updates", {}, p.token);
    EXPECT_EQ(state["wallet"]["sc"], Cfg().startingSc);
    EXPECT_EQ(state["matches"].size(), 0u);
}

TEST_F(ProtocolTest, TournamentsComeFromTheConfigWithTheirUndoParameters) {
    Player p = NewPlayer();
    json list = Ok("/tournament_infos", {}, p.token)["tournament_infos"];
    ASSERT_GE(list.size(), 4u);
    ASSERT_LE(list.size(), 5u);
    for (auto& t : list) {
        for (const char* key : {"id", "order", "entry_fee", "prize"}) EXPECT_TRUE(t[key].is_number_integer()) << key;
        for (const char* key : {"name", "description", "icon_url"}) EXPECT_TRUE(t[key].is_string()) << key;
        std::set<std::string> keys;
        // Parameters travel as a list of key and value pairs, with the values as texts even where
        // they hold numbers.
        for (auto& kv : t["tournament_parameters"]) {
            EXPECT_TRUE(kv["value"].is_string());
            keys.insert(kv["key"].get<std::string>());
        }
        // Comparing whole sets makes an additional parameter fail the test just as a missing one
        // does.
        EXPECT_EQ(keys, (std::set<std::string>{"UNDO_USES", "UNDO_COST", "UNDO_COST_INCREASE"}));
    }
}

TEST_F(ProtocolTest, EveryPictureLinkInTheAnswersWorks) {
    Player p = NewPlayer();
    std::vector<std::string> urls;
    Urls(Ok("/tournament_infos", {}, p.token), urls);
    Urls(Ok("/currency_shop_offers", {}, p.token), urls);
    Urls(Ok("/trophies", {}, p.token), urls);
    Urls(Start(p), urls);
    auto promos = client->Get("/promos/pick?g=app&p=android&f=banner&w=600");
    ASSERT_TRUE(promos);
    json ads = json::parse(promos->body);
    EXPECT_EQ(ads["error"], "");
    ASSERT_FALSE(ads["ads"].empty());
    for (auto& ad : ads["ads"]) {
        EXPECT_TRUE(ad["id"].is_number_integer());
        EXPECT_TRUE(ad["link_url"].is_string());
        urls.push_back(ad["image_url"]);
    }
    // Guards the loop below, which would pass without checking anything if the answers held no
    // links.
    ASSERT_GT(urls.size(), 40u);
    for (auto& url : urls) {
        // The client is bound to the base URL, so a link must start with it before the rest can be
        // requested as a path. With a base of 21 characters, substr(21) leaves the part from the
        // slash on.
        ASSERT_EQ(url.rfind(BaseUrl(), 0), 0u) << url;
        auto res = client->Get(url.substr(BaseUrl().size()).c_str());
        ASSERT_TRUE(res) << url;
        EXPECT_EQ(res->status, 200) << url;
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
        // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
        EXPECT_EQ(res->body.substr(1, 3), "PNG") << url;
    }
    // %2F is an encoded slash, so the name decodes to ../x.png, which would climb out of the
    // picture folder.
    EXPECT_EQ(client->Get("/images/avatar/..%2Fx.png")->status, 404);
    EXPECT_EQ(client->Get("/images/nothing/1.png")->status, 404);
    EXPECT_NE(json::parse(client->Get("/promos/pick?p=android")->body)["error"], "");
}

TEST_F(ProtocolTest, ANewDataFolderAndDatabaseArePrivate) {
    namespace fs = std::filesystem;
    // Neither level of this path is made by the test, so the server has to create the folder
    // itself, and the permissions seen are the ones it chose.
    std::string fresh = dir.path + "/fresh/data";
    TournamentServer::ServerOptions o;
    o.port = 0;
    o.dataDir = fresh;
    TournamentServer::Server s(std::move(o));
    s.Start();
    // Masking with perms::all drops the set-id and sticky bits and leaves the nine access bits,
    // which must equal 0700.
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_all);
    for (const char* file : {"/darts-server.sqlite", "/darts-server.sqlite-wal"}) {
        // The write-ahead file may be absent. Skipping can't hide a missing database, because its
        // existence is checked after the loop.
        if (!fs::exists(fresh + file)) continue;
        EXPECT_EQ(fs::status(fresh + file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << file;
    }
    EXPECT_TRUE(fs::exists(fresh + "/darts-server.sqlite"));
}

TEST_F(ProtocolTest, TheConfiguredSecretsAreMaskedInEveryLogLine) {
    StartServer({{"bots", {{"enabled", false}}}, {"secrets", {{"sandbox_store_secret", "store-s3cret-for-tests"}}}});
    std::string heard;
    auto id = Logging::AddListener([&](Logging::Level, const std::string& line) { heard = line; });
    Logging::Write(Logging::Level::Error, "receipt check with store-s3cret-for-tests failed");
    // The listener writes to a local variable by reference, so it has to be gone before that
    // variable is.
    Logging::RemoveListener(id);
    EXPECT_EQ(heard, "receipt check with *** failed");
}

TEST_F(ProtocolTest, BeyondLoopbackTheBuiltInSecretsNeedAnExplicitOption) {
    auto options = [&](const json& patch, bool allow) {
        TournamentServer::ServerOptions o;
        o.host = "0.0.0.0";
        o.port = 0;
        o.dataDir = dir.path + "/wide";
        o.config = TournamentServer::Config::FromPatch(patch);
        o.allowDevelopmentSecrets = allow;
        return o;
    };
    TournamentServer::Server refused(options(json::object(), false));
    // Caught by hand rather than with EXPECT_THROW because the message must name the reason. The
    // refusal comes from Start, as the constructor above has already returned.
    try {
        refused.Start();
        ADD_FAILURE() << "served the whole network with the development secrets";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("development secrets"), std::string::npos) << e.what();
    }
    TournamentServer::Server allowed(options(json::object(), true));
    EXPECT_NO_THROW(allowed.Start());
    // The next server uses the same data folder, so this one is stopped first.
    allowed.Stop();
    // Replacing both sandbox secrets is enough to start without the option.
    TournamentServer::Server own(
        options({{"secrets", {{"sandbox_store_secret", "s3cret-store"}, {"sandbox_google_secret", "s3cret-google"}}}}, false));
    EXPECT_NO_THROW(own.Start());
}

TEST_F(ProtocolTest, DataSurvivesARestartAndNewerSchemasAreRefused) {
    Player p = NewPlayer();
    Ok("/spend_soft_currency", {{"amount", 250}}, p.token);
    StartServer();
    EXPECT_EQ(Balance(p), Cfg().startingSc - 250);
    EXPECT_EQ(server->GetService().GetDatabase().SchemaVersion(), TournamentServer::Schema::CurrentVersion());
    // The server is stopped before its version number is changed behind its back.
    StopServer();

    std::string newer = std::to_string(TournamentServer::Schema::CurrentVersion() + 1);
    if (ON_POSTGRES) {
        TournamentServer::PostgresConnection c(database);
        c.Exec("UPDATE schema_version SET version = " + newer);
    } else {
        TournamentServer::SqliteConnection c(dir.path + "/darts-server.sqlite",
                                             TournamentServer::SqliteConnection::Role::WRITER);
        c.Exec("PRAGMA user_version = " + newer);
    }
    EXPECT_THROW(StartServer(), TournamentServer::DatabaseError);
}

TEST_F(ProtocolTest, ConfigFileIsMergedOverTheDefaultsAndCheckedForMistakes) {
    const auto& d = TournamentServer::DefaultConfigJson();
    EXPECT_EQ(d["game_id"], GAME_ID);
    EXPECT_EQ(d["min_client_version"], "1.0.0");
    auto path = dir.path + "/config.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when it is read below.
    std::ofstream(path) << R"({"ads": {"daily_cap": 2}, "tournaments": [{"id": 9, "order": 1, "name": "Solo",
        "description": "", "entry_fee": 0, "prize": 10, "parameters": {"UNDO_USES": "0"}}]})";
    auto c = TournamentServer::Config::FromFile(path);
    EXPECT_EQ(c.adDailyCap, 2);
    // Objects are merged key by key: daily_cap comes from the file while reward_sc keeps its
    // default. A list is replaced as a whole, so one tournament remains instead of one more than
    // the defaults.
    EXPECT_EQ(c.adRewardSc, d["ads"]["reward_sc"]);
    ASSERT_EQ(c.tournaments.size(), 1u);
    EXPECT_EQ(c.tournaments[0].id, 9);

    using TournamentServer::ConfigError;
    EXPECT_THROW(TournamentServer::Config::FromPatch({{"ads", {{"daily_cap", "2"}}}}), ConfigError);
    EXPECT_THROW(TournamentServer::Config::FromPatch({{"game_id", "short"}}), ConfigError);
    EXPECT_THROW(TournamentServer::Config::FromPatch({{"min_client_version", "v1"}}), ConfigError);
    EXPECT_THROW(TournamentServer::Config::FromPatch({{"win_streak", {{"bonus_count", 0}}}}), ConfigError);
}

TEST(ServerTls, ServesHttpsWithAGeneratedDevelopmentPair) {
    TempDir dir;
    std::string cert = dir.path + "/tls/cert.pem", key = dir.path + "/tls/key.pem";
    TournamentServer::GenerateSelfSigned(cert, key, {"darts.local"});
    // Only reading by others is tested here; the group bits are left open.
    EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    TournamentServer::ServerOptions o;
    o.port = 0;
    o.dataDir = dir.path + "/data";
    o.tlsCert = cert;
    o.tlsKey = key;
    TournamentServer::Server server(std::move(o));
    server.Start();
    ASSERT_EQ(server.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
    httplib::SSLClient client("127.0.0.1", server.Port());
    // A self-signed certificate is its own issuer, so handing it over as the CA lets verification
    // stay switched on.
    client.set_ca_cert_path(cert.c_str());
    client.enable_server_certificate_verification(true);
    auto res = client.Post("/register_anonymous", json{{"game_id", GAME_ID}}.dump(), "application/json");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_TRUE(json::parse(res->body).contains("personal_token"));
}

TEST(ServerEmbedded, RunsOnAFreeLoopbackPortUntilStopped) {
    TempDir dir;
    auto backend = TournamentServer::StartEmbedded(dir.path);
    ASSERT_TRUE(std::regex_match(backend.BaseUrl(), std::regex(R"(http://127\.0\.0\.1:\d+)"))) << backend.BaseUrl();
    httplib::Client client(backend.BaseUrl());
    auto res = client.Post("/register_anonymous", json{{"game_id", GAME_ID}}.dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_TRUE(json::parse(res->body).contains("personal_token"));
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/darts-server.sqlite"));
    backend.Stop();
    EXPECT_FALSE(backend.IsRunning());
    // A new client holds no connection from before the stop. Its false result means that no HTTP
    // answer came at all, not that an error was answered.
    httplib::Client after(backend.BaseUrl());
    EXPECT_FALSE(after.Post("/register_anonymous", "{}", "application/json"));
}

}  // namespace
}  // namespace ServerTests
