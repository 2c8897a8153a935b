#pragma once
// A reference server on a loopback port with a temporary database and a clock the test
// moves, plus a small client that speaks the game's request frame.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/src/common/Clock.h"
#include "server/src/config/Config.h"
#include "server/src/http/HttpServer.h"
#include "server/src/services/ScoreLimits.h"
#include "server/src/services/Service.h"
#include "server/ChildProcess.h"
#include "server/PostgresTestCluster.h"

namespace ServerTests {

using nlohmann::json;

// The same program runs the tests on both storages: on SQLite, and on PostgreSQL when
// DARTS_TEST_POSTGRES names a cluster (ctest's "postgres." tests; see PostgresTestCluster.h).
inline const bool ON_POSTGRES = PostgresTestCluster::Requested();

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

    // On PostgreSQL the tests reach three server instances on one database through haproxy,
    // as players do behind a load balancer; where haproxy is missing, one instance directly.
    void StartServer(const json& patch = QuietConfig()) {
        StopServer();
        if (ON_POSTGRES && database.empty()) {
            auto& cluster = PostgresTestCluster::Shared();
            if (!cluster.Available()) GTEST_SKIP() << cluster.Why();
            database = cluster.NewDatabase();
        }
        auto start = [&](const std::string& dataDir) {
            TournamentServer::ServerOptions o;
            o.port = 0;
            o.dataDir = dataDir;
            o.database = database;
            o.clock = clock;
            o.threads = 4;
            o.deadlines = deadlines;
            o.maxConnections = maxConnections;
            o.config = TournamentServer::Config::FromPatch(patch);
            auto s = std::make_unique<TournamentServer::Server>(std::move(o));
            s->Start();
            return s;
        };
        server = start(dir.path);
        url = server->BaseUrl();
        if (ON_POSTGRES && withBalancer && std::filesystem::exists(HAPROXY)) {
            std::vector<int> ports = {server->Port()};
            for (int i = 1; i < 3; ++i) {
                others.push_back(start(dir.path + "/instance-" + std::to_string(i)));
                ports.push_back(others.back()->Port());
            }
            StartBalancer(ports);
        }
        client = std::make_unique<httplib::Client>(url);
    }
    void StopServer() {
        client.reset();
        balancer.reset();
        others.clear();
        server.reset();
    }
    void TearDown() override { StopServer(); }

    // What the game would connect to: the balancer when there is one, else the server.
    const std::string& BaseUrl() const { return url; }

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
    // One match between the two, `winner` scoring more; the final answer of the winner's submit.
    json Play(const Player& winner, const Player& loser) {
        std::int64_t m = Start(loser)["match"]["id"];
        Start(winner);
        Submit(loser, m, 100);
        return Submit(winner, m, 200);
    }

    // A fresh stepping of the clock also lets the next request run the maintenance.
    void Advance(std::int64_t seconds) { clock->AdvanceSeconds(seconds); }

    TempDir dir;
    TournamentServer::ConnectionDeadlines deadlines;  // set before StartServer
    int maxConnections = 0;                           // set before StartServer; 0: the default
    bool withBalancer = true;  // on PostgreSQL: three instances behind haproxy, else one
    std::string database;  // on PostgreSQL: this test's own database, kept across restarts
    std::shared_ptr<TournamentServer::ManualClock> clock = std::make_shared<TournamentServer::ManualClock>();
    std::unique_ptr<TournamentServer::Server> server;  // the first instance
    std::unique_ptr<httplib::Client> client;

private:
    static constexpr const char* HAPROXY = "/usr/sbin/haproxy";

    // A listening socket on a port the kernel picks, held from that moment until haproxy
    // serves it. A port looked up, let go and bound later could be picked by another test's
    // balancer in between; haproxy binds with SO_REUSEPORT, so both would serve it and the
    // kernel would hand each new connection (the client opens one per request) to either
    // test's servers, each with its own database and clock. This socket has no
    // SO_REUSEPORT, so nothing else can join it.
    static int ListeningSocket() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);  // inherited by haproxy, so no close-on-exec
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 1024) != 0)
            throw std::runtime_error("cannot open the balancer's socket");
        return fd;
    }
    static int PortOf(int fd) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        return ntohs(addr.sin_port);
    }

    // haproxy on its own loopback port, handing each request to the next instance in turn.
    void StartBalancer(const std::vector<int>& ports) {
        int listener = ListeningSocket();
        int port = PortOf(listener);
        std::string cfg = dir.path + "/haproxy.cfg";
        {
            std::ofstream out(cfg);
            out << "global\n  maxconn 2048\n"
                << "defaults\n  mode http\n  timeout connect 5s\n  timeout client 30s\n  timeout server 30s\n"
                << "  option http-keep-alive\n  option forwardfor\n"
                << "frontend players\n  bind fd@" << listener << "\n  default_backend servers\n"
                << "backend servers\n  balance roundrobin\n";
            for (std::size_t i = 0; i < ports.size(); ++i)
                out << "  server s" << i << " 127.0.0.1:" << ports[i] << "\n";
        }
        try {
            balancer = std::make_unique<ChildProcess>(HAPROXY, std::vector<std::string>{"-q", "-db", "-f", cfg}, false);
        } catch (...) {
            close(listener);
            throw;
        }
        close(listener);  // haproxy has its own copy
        url = "http://127.0.0.1:" + std::to_string(port);
        // Ready once it answers; connections made before wait in the socket's queue.
        for (int i = 0; i < 500; ++i) {
            httplib::Client probe(url);
            if (probe.Get("/")) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        throw std::runtime_error("haproxy did not start on " + url);
    }

    std::vector<std::unique_ptr<TournamentServer::Server>> others;
    std::unique_ptr<ChildProcess> balancer;
    std::string url;
};

}  // namespace ServerTests
