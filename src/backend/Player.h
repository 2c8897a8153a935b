#pragma once
// The player as the backend shows it, with experience and soft currency.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/Json.h"

namespace Tandrel::Tournaments {

struct User {
    std::int32_t id = 0;
    std::optional<std::string> name;
    std::optional<std::string> avatarUrl;
    std::optional<std::string> countryCode;

    // Nobody yet: id 0 and no texts.
    User() = default;
    // From a "player"/"user" value; null (the key missing) gives the placeholder player.
    explicit User(const Json& data);
    // Shown where the backend sends no player at all.
    static User Placeholder();
    // Reads the key of `data` that holds a player; missing or null: the placeholder.
    static User From(const Json& data, std::string_view key);

    bool operator==(const User&) const = default;
};

struct XP {
    std::int32_t level = 0;
    float progress = 0;  // towards the next level, 0 to 1
    std::int32_t scReward = 0;
    std::int32_t xpToNextLevel = 0;

    XP() = default;
    explicit XP(const Json& data);
    bool operator==(const XP&) const = default;
};

struct Wallet {
    std::int64_t sc = 0;  // soft-currency balance; a missing or odd "sc" reads as 0

    Wallet() = default;
    explicit Wallet(const Json& data);
    bool operator==(const Wallet&) const = default;
};

struct PlayerScore {
    User player;
    std::int32_t score = 0;
    std::int32_t scWon = 0;
    std::int32_t xpWon = 0;
    std::int32_t leaguePointsWon = 0;
    std::int32_t winStreak = 0;
    std::int32_t level = 0;

    PlayerScore() = default;
    explicit PlayerScore(const Json& data);
    bool operator==(const PlayerScore&) const = default;
};

}  // namespace Tandrel::Tournaments
