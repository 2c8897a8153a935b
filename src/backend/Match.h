#pragma once
// A match of the player, its participants' scores, and recorded match data.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/Json.h"
#include "backend/Player.h"

namespace Tandrel::Tournaments {

struct MatchInfo {
    // The outcome of a match for this player.
    enum class Status { Open = 0, Won = 1, Lost = 2, Draw = 3, Expired = 4, Aborted = 5 };

    std::int32_t id = 0;
    // "complete", "expired", "aborted"; any other word (or none) is a match still open.
    std::optional<std::string> status;
    std::vector<PlayerScore> playerScores;  // those who have played, in the backend's order
    std::int64_t randomSeed = 0;            // seed of the match's rules, the same for both players
    std::int32_t prize = 0;

    MatchInfo() = default;
    // A complete match must carry at least one score: without one nobody won.
    explicit MatchInfo(const Json& data);

    Status GetStatus() const;
    // The first score of the signed-in player (API::myUserId), or none.
    std::optional<PlayerScore> GetMyScore() const;
    // The first score of anyone else, or none.
    std::optional<PlayerScore> GetOpponentScore() const;

    bool operator==(const MatchInfo&) const = default;
};

const char* ToString(MatchInfo::Status status);

struct GameData {
    float timestamp = 0;
    // Free-form data; travels as a JSON string holding the object's text.
    std::optional<Json> payload;

    GameData() = default;
    // Payload text that is not JSON gives no payload; JSON other than an object fails.
    explicit GameData(const Json& data);
    // {"timestamp": ..., "payload": "<the payload's JSON text>"} as sent with a score.
    Json ToHashtable() const;

    bool operator==(const GameData&) const = default;
};

}  // namespace Tandrel::Tournaments
