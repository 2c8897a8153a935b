#pragma once
// League standings: rows of the table and the placements of finished leagues.
#include <cstdint>
#include <vector>

#include "backend/Json.h"
#include "backend/Player.h"

namespace Tandrel::Tournaments {

struct RankingsEntry {
    std::int32_t place = 0;  // 1 for the leader
    User player;
    std::int32_t level = 0;
    std::int32_t points = 0;
    std::int32_t prize = 0;

    // A row the answer did not carry: all zeros, a player without texts.
    RankingsEntry() = default;
    explicit RankingsEntry(const Json& data);
    // The optional row under `key`; missing or null: the all-zero row.
    static RankingsEntry Optional(const Json& data, std::string_view key);
    bool operator==(const RankingsEntry&) const = default;
};

struct LeaguePlacement {
    std::int32_t place = 0;
    std::int32_t points = 0;
    std::int32_t prize = 0;
    User player;

    LeaguePlacement() = default;
    explicit LeaguePlacement(const Json& data);
    bool operator==(const LeaguePlacement&) const = default;
};

struct LeagueResults {
    LeaguePlacement myPlacement;                 // the first placement: the player's own
    std::vector<LeaguePlacement> topPlacements;  // all the others: the league's top places

    LeagueResults() = default;
    // Needs at least one placement.
    explicit LeagueResults(const Json& data);
    bool operator==(const LeagueResults&) const = default;
};

}  // namespace Tandrel::Tournaments
