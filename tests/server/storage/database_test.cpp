// The storage contract on both databases (this file runs in server_tests on SQLite and in
// server_tests_postgres on PostgreSQL): writes as if one after another, failed writes leave
// nothing, servers starting together on an empty database all start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ServerFixture.h"
#include "server/src/storage/Schema.h"

namespace ServerTests {
namespace {

using TournamentServer::Database;
using TournamentServer::OpenDatabase;

class DatabaseTest : public ::testing::Test {
protected:
    // On PostgreSQL each test gets a database of its own, and a skip raised here keeps the test
    // body from running.
    void SetUp() override {
        if (ON_POSTGRES) {
            auto& cluster = PostgresTestCluster::Shared();
            if (!cluster.Available()) GTEST_SKIP() << cluster.Why();
            spec = cluster.NewDatabase();
        }
    }
    // Each call opens another Database on the same data, so two calls in one test act like two
    // servers sharing it.
    std::unique_ptr<Database> Open() { return OpenDatabase(spec, dir.path + "/data"); }

    // The id comes from RETURNING, so the row has to be fetched with Next before it can be read.
    static std::int64_t AddUser(Database& db, TournamentServer::Connection& c, const std::string& name) {
        return db.Write(c, [&] {
            auto q = c.Sql("INSERT INTO users(name, avatar, created_at) VALUES(?, 0, 0) RETURNING id", name);
            q.Next();
            return q.Int(0);
        });
    }
    // Opens no transaction itself; the caller decides whether to wrap it in Read.
    static std::int64_t Count(TournamentServer::Connection& c, const std::string& name) {
        auto q = c.Sql("SELECT COUNT(*) FROM users WHERE name = ?", name);
        q.Next();
        return q.Int(0);
    }

    // Belongs to the fixture, so the folder outlives the databases that the tests hold as locals.
    TempDir dir;
    std::string spec;
};

// Each of 24 threads adds 1 five times, so the counter must end at 120. If two writes both read 7
// and both stored 8, it would end at 119.
TEST_F(DatabaseTest, ReadModifyWriteFromManyThreadsLosesNoUpdate) {
    auto db = Open();
    std::int64_t user = AddUser(*db, *db->Acquire(), "counter");
    constexpr int THREADS = 24, ROUNDS = 5;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&] {
            // Each thread works on a connection of its own, since a transaction belongs to one
            // connection.
            auto c = db->Acquire();
            for (int i = 0; i < ROUNDS; ++i)
                db->Write(*c, [&] {
                    std::int64_t sc = 0;
                    {
                        // The inner block ends the SELECT before the UPDATE runs on the same
                        // connection. The value is read inside the write, so a repeated run starts
                        // from fresh data.
                        auto q = c->Sql("SELECT sc FROM users WHERE id = ?", user);
                        q.Next();
                        sc = q.Int(0);
                    }
                    c->Sql("UPDATE users SET sc = ? WHERE id = ?", sc + 1, user).Run();
                });
        });
    for (auto& t : threads) t.join();
    auto c = db->Acquire();
    auto q = c->Sql("SELECT sc FROM users WHERE id = ?", user);
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Int(0), THREADS * ROUNDS);
}

// An answer read with WriteThenRead shows its own write, also when the write lost races and
// ran again (on PostgreSQL the read and its commit then run again too).
TEST_F(DatabaseTest, AnAnswerReadWithItsWriteShowsThatWrite) {
    auto db = Open();
    std::int64_t user = AddUser(*db, *db->Acquire(), "counter");
    constexpr int THREADS = 24, ROUNDS = 5;
    std::atomic<int> behind{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&] {
            auto c = db->Acquire();
            for (int i = 0; i < ROUNDS; ++i) {
                // Declared outside both callbacks because one fills written and the other read.
                // Each run assigns them anew, so a repeat leaves no stale value.
                std::int64_t written = 0, read = 0;
                db->WriteThenRead(
                    *c,
                    [&] {
                        {
                            auto q = c->Sql("SELECT sc FROM users WHERE id = ?", user);
                            q.Next();
                            written = q.Int(0) + 1;
                        }
                        c->Sql("UPDATE users SET sc = ? WHERE id = ?", written, user).Run();
                    },
                    [&] {
                        auto q = c->Sql("SELECT sc FROM users WHERE id = ?", user);
                        q.Next();
                        read = q.Int(0);
                    });
                // Other threads may add to the counter between the write and the read, so a larger
                // value is fine. After writing 8, reading 10 is allowed, but 7 would mean the
                // answer missed its own write.
                if (read < written) ++behind;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(behind, 0);
    auto c = db->Acquire();
    auto q = c->Sql("SELECT sc FROM users WHERE id = ?", user);
    ASSERT_TRUE(q.Next());
    EXPECT_EQ(q.Int(0), THREADS * ROUNDS);
}

TEST_F(DatabaseTest, AFailedWriteKeepsNothingAndLeavesTheOthersAlone) {
    auto db = Open();
    constexpr int THREADS = 32;
    std::atomic<int> refusals{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            auto c = db->Acquire();
            try {
                db->Write(*c, [&] {
                    c->Sql("INSERT INTO users(name, avatar, created_at) VALUES(?, 0, 0)", t % 2 ? "failed" : "kept").Run();
                    // Thrown after the INSERT, so there is a row to undo. Odd threads fail: of 32,
                    // 16 rows stay and 16 are refused.
                    if (t % 2) throw std::invalid_argument("refused");
                });
            } catch (const std::invalid_argument&) {
                // The exception has to come out of Write with its own type. Any other type would
                // escape the thread and end the process.
                ++refusals;
            }
        });
    for (auto& t : threads) t.join();
    auto c = db->Acquire();
    EXPECT_EQ(refusals, THREADS / 2);
    EXPECT_EQ(Count(*c, "kept"), THREADS / 2);
    EXPECT_EQ(Count(*c, "failed"), 0);
    // The answer reads what the write left: a read after Write returns sees it.
    std::int64_t id = AddUser(*db, *c, "fresh");
    EXPECT_EQ(db->Read(*c, [&] { return Count(*c, "fresh"); }), 1) << id;
}

TEST_F(DatabaseTest, ServersStartingTogetherOnAnEmptyDatabaseAllStart) {
    for (int round = 0; round < 3; ++round) {
        // The first round uses what SetUp prepared; later ones need an empty database again. The
        // previous round's databases are closed by then, as they live inside the loop body.
        if (round > 0) {
            if (ON_POSTGRES) spec = PostgresTestCluster::Shared().NewDatabase();
            std::filesystem::remove_all(dir.path + "/data");
        }
        constexpr int SERVERS = 4;
        // Sized before the threads start, so each one writes only its own slot and no lock is
        // needed.
        std::vector<std::unique_ptr<Database>> opened(SERVERS);
        std::vector<std::string> errors(SERVERS);
        std::vector<std::thread> threads;
        for (int i = 0; i < SERVERS; ++i)
            threads.emplace_back([&, i] {
                try {
                    opened[static_cast<std::size_t>(i)] = Open();
                } catch (const std::exception& e) {
                    // An exception must not leave the thread, so its text is kept and checked
                    // after the join.
                    errors[static_cast<std::size_t>(i)] = e.what();
                }
            });
        for (auto& t : threads) t.join();
        for (int i = 0; i < SERVERS; ++i) {
            // Checked first and fatally, because a server that failed to open leaves a null
            // pointer that the next line would follow.
            ASSERT_EQ(errors[static_cast<std::size_t>(i)], "") << "server " << i << " in round " << round;
            EXPECT_EQ(opened[static_cast<std::size_t>(i)]->SchemaVersion(), TournamentServer::Schema::CurrentVersion());
        }
    }
}

TEST_F(DatabaseTest, OneInstanceAtATimeRunsTheUpkeep) {
    if (!ON_POSTGRES) GTEST_SKIP() << "one upkeep runner across instances is PostgreSQL's; SQLite has one server";
    auto first = Open();
    auto second = Open();
    std::mutex m;
    std::condition_variable cv;
    bool firstClaimed = false, secondTried = false;
    // Starts as true so that the check for false proves the claim was really tried and refused.
    bool secondClaimed = true;
    std::thread holder([&] {
        auto c = first->Acquire();
        // The first instance waits inside its write, which keeps its transaction and claim open
        // while the second one tries.
        first->Write(*c, [&] {
            EXPECT_TRUE(first->ClaimMaintenance(*c));
            std::unique_lock lock(m);
            firstClaimed = true;
            cv.notify_all();
            cv.wait(lock, [&] { return secondTried; });
        });
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return firstClaimed; });
    }
    auto c = second->Acquire();
    // The claim must answer false at once rather than wait: the holder goes on only after
    // secondTried is set below, so a waiting claim would hang both.
    second->Write(*c, [&] { secondClaimed = second->ClaimMaintenance(*c); });
    {
        std::lock_guard lock(m);
        secondTried = true;
        cv.notify_all();
    }
    // Joining ends the first transaction, which frees the claim for the attempt below.
    holder.join();
    EXPECT_FALSE(secondClaimed);
    // Once the first round is over, the next one can go to anybody.
    second->Write(*c, [&] { secondClaimed = second->ClaimMaintenance(*c); });
    EXPECT_TRUE(secondClaimed);
}

TEST_F(DatabaseTest, TheDataFolderAndFilesAreTheServersAlone) {
    if (ON_POSTGRES) GTEST_SKIP() << "the data lives in PostgreSQL's own folder";
    auto db = Open();
    // A write makes SQLite create the write-ahead file. The database stays open during the checks
    // because closing the last connection normally removes that file.
    AddUser(*db, *db->Acquire(), "someone");
    struct stat st {};
    ASSERT_EQ(stat((dir.path + "/data").c_str(), &st), 0);
    // st_mode also holds the file type, so only the access bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* file : {"darts-server.sqlite", "darts-server.sqlite-wal"}) {
        ASSERT_EQ(stat((dir.path + "/data/" + file).c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
}

}  // namespace
}  // namespace ServerTests
