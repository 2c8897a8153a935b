#pragma once
// The tournament backend without its transport: one call in (path and body), one JSON
// object out. The HTTP server, the tests and the embedded game default all go through it.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/src/common/Clock.h"
#include "server/src/config/Config.h"
#include "server/src/storage/Database.h"
#include "server/src/services/AnswerCache.h"
#include "server/src/services/Images.h"
#include "server/src/services/RateLimiter.h"

namespace TournamentServer {

class Service {
public:
    // Opens the database `database` names (see OpenDatabase: empty is SQLite in
    // <dataDir>/darts-server.sqlite); pictures go to <dataDir>/images. Throws on a database
    // it cannot use.
    Service(Config config, const std::string& dataDir, std::shared_ptr<Clock> clock,
            const std::string& database = "");

    // Answers one API call with a JSON object's text. Never throws: every failure is
    // {"error": text}. `clientAddress` is the caller's IP address (empty when unknown), for
    // the sign-in rate limit.
    std::string Call(const std::string& path, const std::string& body, const std::string& baseUrl,
                     const std::string& clientAddress = "");
    // Call for a thread that must not wait (an HTTP worker serving many connections): the
    // answer when it comes from reads of a database in this process alone, none when the
    // call could wait (a write and its sync, the upkeep, a database across the network) and
    // must go through Call on a thread that may. Nothing is changed when it gives none.
    std::optional<std::string> TryCall(const std::string& path, const std::string& body, const std::string& baseUrl,
                                       const std::string& clientAddress = "");
    // The cross-promotion list for the query keys g, p, f and w.
    nlohmann::json PickPromos(const std::map<std::string, std::string>& query, const std::string& baseUrl);

    // Expires matches, lets due bots play and closes finished league seasons. Calls run it
    // by themselves at most once per second of the clock.
    void RunMaintenance();

    Images& GetImages() { return images; }
    const Config& GetConfig() const { return config; }
    Database& GetDatabase() { return *db; }
    const Clock& GetClock() const { return *clock; }

private:
    std::optional<std::string> Answer(const std::string& path, const std::string& body, const std::string& baseUrl,
                                      const std::string& clientAddress, bool mayWait);
    void MaintainIfDue(Connection& c, std::int64_t now);
    void Maintain(Connection& c, std::int64_t now);

    Config config;
    std::shared_ptr<Clock> clock;
    std::unique_ptr<Database> db;
    Images images;
    RateLimiter signIns;
    AnswerCache answers;
    std::atomic<std::int64_t> nextMaintenance{0};
};

}  // namespace TournamentServer
