/*
 * Decodes the player, experience, wallet and score records. Nested players go through User::From,
 * which substitutes a placeholder for an absent one and puts the outer key in front of errors from
 * a malformed one.
 */
#include "backend/Player.h"

#include "backend/API.h"

namespace Tandrel::Tournaments {

User::User(const Json& data) {
    if (data.is_null()) {
        *this = Placeholder();
        return;
    }
    id = Read::Int(data, "id");
    name = Read::Text(data, "name");
    avatarUrl = Read::Text(data, "avatar_url");
    countryCode = Read::Text(data, "country_code");
}

// Leaves id at 0 and avatarUrl empty.
User User::Placeholder() {
    User u;
    u.name = "???";
    u.countryCode = "US";
    return u;
}

User User::From(const Json& data, std::string_view key) {
    const Json* v = Read::Find(data, key);
    if (!v || v->is_null()) return Placeholder();
    // Thrown outside the try below, so the key is not prefixed twice.
    if (!v->is_object())
        throw DecodeError(std::string(key), std::string("must be an object, found ") + KindName(KindOf(*v)));
    try {
        return User(*v);
    } catch (const DecodeError& e) {
        // A bad "id" under "player" is reported as "player.id".
        throw e.Within(key);
    }
}

XP::XP(const Json& data) {
    level = Read::Int(data, "level");
    progress = Read::Float(data, "progress");
    scReward = Read::Int(data, "sc_reward");
    xpToNextLevel = Read::Int(data, "xp_to_next_level");
}

Wallet::Wallet(const Json& data) {
    // Refuses a non-object before "sc" is looked up.
    if (!data.is_object()) throw DecodeError("sc", "the enclosing value is not an object");
    sc = API::SafeLong(data, "sc", 0);
}

PlayerScore::PlayerScore(const Json& data) {
    player = User::From(data, "player");
    score = Read::Int(data, "score");
    scWon = Read::Int(data, "sc_won");
    xpWon = Read::Int(data, "xp_won");
    leaguePointsWon = Read::Int(data, "league_points_won");
    winStreak = Read::Int(data, "win_streak");
    level = Read::Int(data, "level");
}

}  // namespace Tandrel::Tournaments
