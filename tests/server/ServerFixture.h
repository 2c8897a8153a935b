#pragma once
// A reference server on a loopback port with a temporary database and a clock the test
// moves, plus a small client that speaks the game's request frame.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/src/common/Clock.h"
#include "server/src/config/Config.h"
#include "server/src/http/HttpServer.h"
#include "server/src/services/ScoreLimits.h"
#include "server/src/services/Service.h"

namespace ServerTests {

using nlohmann::json;

inline const std::string GAME_ID = "hqqv4vQKUfRplnbwuiWomntXGZtBiPD19Kr5SLZupoM=";

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "darts-server-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

struct Player {
    std::int64_t id = 0;
    std::string token;
    std::string personalToken;
};

class ServerTest : public ::testing::Test {
protected:
    // Tests get a quiet server: no bots unless a test asks for them.
    static json QuietConfig() { return {{"bots", {{"enabled", false}}}}; }

    void StartServer(const json& patch = QuietConfig()) {
        StopServer();
        TournamentServer::ServerOptions o;
        o.port = 0;
        o.dataDir = dir.path;
        o.clock = clock;
        o.threads = 4;
        o.deadlines = deadlines;
        o.config = TournamentServer::Config::FromPatch(patch);
        server = std::make_unique<TournamentServer::Server>(std::move(o));
        server->Start();
        client = std::make_unique<httplib::Client>(server->BaseUrl());
    }
    void StopServer() {
        client.reset();
        server.reset();
    }
    void TearDown() override { StopServer(); }

    const TournamentServer::Config& Cfg() { return server->GetService().GetConfig(); }

    // POSTs `body` plus the keys every game request carries.
    json Call(const std::string& path, json body = json::object(), const std::string& token = "") {
        body["game_id"] = GAME_ID;
        if (!body.contains("locale")) body["locale"] = "en-US";
        if (!token.empty()) body["api_token"] = token;
        return Raw(path, body.dump());
    }
    json Raw(const std::string& path, const std::string& text) {
        auto res = client->Post(path.c_str(), text, "application/json");
        EXPECT_TRUE(res) << "no answer for " << path;
        if (!res) return json();
        EXPECT_EQ(res->status, 200) << path;
        auto answer = json::parse(res->body, nullptr, false);
        EXPECT_TRUE(answer.is_object()) << res->body;
        return answer;
    }
    json Ok(const std::string& path, json body = json::object(), const std::string& token = "") {
        json answer = Call(path, std::move(body), token);
        EXPECT_FALSE(answer.contains("error")) << path << ": " << answer.dump();
        return answer;
    }
    static std::string ErrorOf(const json& answer) {
        return answer.contains("error") && answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    }

    Player NewPlayer(const std::string& locale = "en-US") {
        Player p;
        json reg = Ok("/register_anonymous", {{"locale", locale}});
        p.personalToken = reg["personal_token"];
        json login = Ok("/login_anonymous",
                        {{"personal_token", p.personalToken}, {"client_type", "android"}, {"version", "1.0.0"}});
        p.token = login["api_token"];
        p.id = login["user"]["id"];
        return p;
    }
    std::int64_t Balance(const Player& p) { return Ok("/login", {}, p.token)["wallet"]["sc"].get<std::int64_t>(); }

    json Start(const Player& p, int tournament = 1) {
        return Ok("/start_match", {{"tournament_info_id", tournament}}, p.token);
    }
    // The final score of a match played through: the fastest a whole match can be played has passed.
    json Submit(const Player& p, std::int64_t match, int score) {
        Advance(Cfg().fastestMatchSeconds);
        return Call("/submit_score", {{"match_id", match}, {"score", score}}, p.token);
    }

    // A fresh stepping of the clock also lets the next request run the maintenance.
    void Advance(std::int64_t seconds) { clock->AdvanceSeconds(seconds); }

    TempDir dir;
    TournamentServer::ConnectionDeadlines deadlines;  // set before StartServer
    std::shared_ptr<TournamentServer::ManualClock> clock = std::make_shared<TournamentServer::ManualClock>();
    std::unique_ptr<TournamentServer::Server> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace ServerTests
