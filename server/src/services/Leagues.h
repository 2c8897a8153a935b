#pragma once
// League seasons of a configured length, aligned to a configured first boundary. Matches
// add points to the season they finish in; when a season ends its placements are fixed,
// the top places are paid once, and every player's result waits to be shown once.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/src/services/Context.h"
#include "server/src/services/Records.h"

namespace TournamentServer::Leagues {

struct Season {
    std::int64_t startsAt = 0;
    std::int64_t endsAt = 0;
};
Season SeasonAt(const Config& c, std::int64_t now);

// Inside a write transaction.
void AddPoints(Context& ctx, std::int64_t userId, int points);
// Closes every season that has ended; returns how many. Inside a write transaction.
int CloseFinished(Context& ctx);

// A player as the home screen shows them, in one statement: the account, whether a closed
// season's result waits to be shown, and the row in the current season if there is one.
struct PlayerStanding {
    Records::UserRow user;
    bool resultsPending = false;
    std::optional<nlohmann::json> currentRank;
};
PlayerStanding LoadPlayerStanding(Context& ctx, std::int64_t userId);
nlohmann::json Rankings(Context& ctx);

// Finished seasons' results for the caller; `markDelivered` inside a write transaction.
nlohmann::json PendingResults(Context& ctx, std::int64_t userId, bool markDelivered);

}  // namespace TournamentServer::Leagues
