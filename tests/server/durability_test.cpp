// A server process killed with SIGKILL in the middle of a burst of score submits and spends
// loses none of the writes it had answered: after a restart on the same database every
// acknowledged submit is there and no wallet is richer than its last answer said.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ChildProcess.h"
#include "server/ServerFixture.h"

namespace ServerTests {
namespace {

struct Acknowledged {
    std::vector<std::int64_t> submitted;  // matches whose final score was answered
    std::int64_t wallet = -1;             // the last balance a spend's answer showed
};

class DurabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (ON_POSTGRES) {
            auto& cluster = PostgresTestCluster::Shared();
            if (!cluster.Available()) GTEST_SKIP() << cluster.Why();
            database = cluster.NewDatabase();
        }
        // Submits follow their starts at once: the fastest-match check is off for this burst.
        std::ofstream(dir.path + "/config.json")
            << R"({"starting_sc": 1000000, "bots": {"enabled": false}, "timings": {"fastest_match_seconds": 0}})";
    }
    std::unique_ptr<ChildProcess> Start() {
        std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data", dir.path + "/data", "--config",
                                         dir.path + "/config.json", "--threads", "16", "--log-level", "error"};
        if (!database.empty()) args.insert(args.end(), {"--database", database});
        auto server = std::make_unique<ChildProcess>(DARTS_SERVER_BINARY, args, true);
        if (server->FirstLine().empty()) throw std::runtime_error("darts-server did not start");
        return server;
    }
    static json Post(httplib::Client& c, const std::string& path, json body) {
        body["game_id"] = GAME_ID;
        auto res = c.Post(path.c_str(), body.dump(), "application/json");
        if (!res || res->status != 200) return json();
        return json::parse(res->body, nullptr, false);
    }

    TempDir dir;
    std::string database;
};

TEST_F(DurabilityTest, AKillDuringABurstLosesNoAcknowledgedWrite) {
    auto server = Start();
    constexpr int PLAYERS = 16;
    std::vector<std::string> tokens;
    {
        httplib::Client c(server->FirstLine());
        for (int i = 0; i < PLAYERS; ++i) {
            json reg = Post(c, "/register_anonymous", json::object());
            json login = Post(c, "/login_anonymous", {{"personal_token", reg["personal_token"]}, {"version", "1.0.0"}});
            ASSERT_TRUE(login.contains("api_token")) << login.dump();
            tokens.push_back(login["api_token"]);
        }
    }

    std::vector<Acknowledged> acked(PLAYERS);
    std::mutex m;
    std::condition_variable progress;
    std::vector<int> answers(PLAYERS, 0);
    std::vector<bool> ended(PLAYERS, false);
    bool killed = false;
    std::vector<std::string> earlyEnds;
    std::vector<std::thread> clients;
    for (int i = 0; i < PLAYERS; ++i)
        clients.emplace_back([&, i] {
            httplib::Client c(server->FirstLine());
            c.set_read_timeout(10, 0);
            Acknowledged& mine = acked[static_cast<std::size_t>(i)];
            // Half the players spend, half play: prizes of finished matches would blur the wallets.
            bool spender = i % 2 == 0;
            json last;
            auto end = [&] {
                std::lock_guard lock(m);
                ended[static_cast<std::size_t>(i)] = true;
                if (!killed) earlyEnds.push_back("player " + std::to_string(i) + ": " + last.dump());
                progress.notify_all();
            };
            for (;;) {
                std::int64_t wallet = -1, match = 0;
                if (spender) {
                    last = Post(c, "/spend_soft_currency", {{"api_token", tokens[i]}, {"amount", 3}});
                    if (!last.contains("wallet")) return end();
                    wallet = last["wallet"]["sc"];
                } else {
                    last = Post(c, "/start_match", {{"api_token", tokens[i]}, {"tournament_info_id", 1}});
                    if (!last.contains("match")) return end();
                    match = last["match"]["id"];
                    last = Post(c, "/submit_score", {{"api_token", tokens[i]}, {"match_id", match}, {"score", 500}});
                    if (!last.contains("wallet")) return end();
                }
                std::lock_guard lock(m);
                if (spender) mine.wallet = wallet;
                else mine.submitted.push_back(match);
                ++answers[static_cast<std::size_t>(i)];
                progress.notify_all();
            }
        });
    {
        // Killed well inside the burst, with every client still sending.
        std::unique_lock lock(m);
        progress.wait(lock, [&] {
            for (int i = 0; i < PLAYERS; ++i)
                if (answers[static_cast<std::size_t>(i)] < 20 && !ended[static_cast<std::size_t>(i)]) return false;
            return true;
        });
        killed = true;
    }
    server->Stop(SIGKILL);
    for (auto& t : clients) t.join();
    for (const std::string& e : earlyEnds) ADD_FAILURE() << "a client was refused before the kill: " << e;

    server = Start();
    httplib::Client c(server->FirstLine());
    for (int i = 0; i < PLAYERS; ++i) {
        const Acknowledged& mine = acked[static_cast<std::size_t>(i)];
        if (i % 2 == 0) {
            ASSERT_GE(mine.wallet, 0) << "player " << i;
            json login = Post(c, "/login", {{"api_token", tokens[i]}});
            ASSERT_TRUE(login.contains("wallet")) << login.dump();
            // A spend sent after the last answer may or may not have landed; every answered one did.
            EXPECT_LE(login["wallet"]["sc"].get<std::int64_t>(), mine.wallet) << "player " << i;
            EXPECT_GE(login["wallet"]["sc"].get<std::int64_t>(), mine.wallet - 3) << "player " << i;
        } else {
            ASSERT_FALSE(mine.submitted.empty()) << "player " << i;
            for (std::int64_t match : mine.submitted)
                ASSERT_EQ(
                    Post(c, "/submit_score", {{"api_token", tokens[i]}, {"match_id", match}, {"score", 1}})["error"],
                    "Score already submitted")
                    << "player " << i << " match " << match;
        }
    }
}

}  // namespace
}  // namespace ServerTests
