#pragma once
// The PostgreSQL cluster the server tests use in their PostgreSQL run, asked for by
// DARTS_TEST_POSTGRES: the folder of the cluster ctest started for the whole run, or "own"
// for one this test program starts on first use and stops when it ends. Every test gets a
// database of its own.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "server/src/storage/postgres/PostgresDatabase.h"

namespace ServerTests {

class PostgresTestCluster {
public:
    static PostgresTestCluster& Shared() {
        TournamentServer::EnablePostgresStorage();
        static PostgresTestCluster cluster;
        return cluster;
    }

    static bool Requested() {
        const char* v = std::getenv("DARTS_TEST_POSTGRES");
        return v && *v;
    }
    bool Available() const { return !adminUrl.empty(); }
    // Why there is no cluster, for the skip message.
    const std::string& Why() const { return why; }

    // A new empty database; its postgresql:// URL.
    std::string NewDatabase() {
        static std::atomic<int> counter{0};
        std::string name = "t_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
        TournamentServer::PostgresConnection admin(adminUrl);
        admin.Command(("CREATE DATABASE " + name).c_str());
        std::string url = adminUrl;
        url.replace(url.find("/postgres?"), 10, "/" + name + "?");
        return url;
    }

    ~PostgresTestCluster() {
        if (ownDir.empty()) return;
        std::string command = DARTS_PG_CLUSTER_SCRIPT;
        command.append(" stop ").append(ownDir);
        std::system(command.c_str());
    }

private:
    PostgresTestCluster() {
        if (const char* shared = std::getenv("DARTS_TEST_POSTGRES"); shared && std::string(shared) != "own" && ReadUrl(shared))
            return;
        std::string dir = (std::filesystem::temp_directory_path() / ("darts-pg-" + std::to_string(getpid()))).string();
        int rc = std::system((std::string(DARTS_PG_CLUSTER_SCRIPT) + " start " + dir + " >/dev/null").c_str());
        if (rc != 0) {
            why = WEXITSTATUS(rc) == 77 ? "PostgreSQL server binaries are not installed (scripts/setup installs them)"
                                        : "the PostgreSQL test cluster did not start (see the message above)";
            return;
        }
        ownDir = dir;
        ReadUrl(dir);
    }
    bool ReadUrl(const std::string& dir) {
        std::ifstream in(dir + "/url");
        std::getline(in, adminUrl);
        return !adminUrl.empty();
    }

    std::string adminUrl;
    std::string ownDir;
    std::string why;
};

}  // namespace ServerTests
