#pragma once
// The server-side opponent: plays a match from its seed with the game's own rule draw,
// deciding each dart with a skill model, so its score is one a player could have made
// on exactly the same rules.
#include <cstdint>

namespace TournamentServer::Bot {

// The highest score a match can reach: nine rounds of three trebles of 20 with every bonus.
inline constexpr int MAX_MATCH_SCORE = 9 * (3 * 60 + 50 + 100 + 150);

struct Play {
    int score = 0;
    int rulesMet = 0;
    int perfectRounds = 0;
};

// `skill` 0..1 (1 meets every rule); `handSeed` makes the bot's own dart spread repeatable.
Play PlayMatch(std::int64_t seed, double skill, std::uint64_t handSeed);

// The generator keeps its old state words when a seed half is zero; a match seed must set
// both, or the game and the bot could draw different rules from the same seed.
bool IsUsableSeed(std::int64_t seed);
std::int64_t FreshSeed();

}  // namespace TournamentServer::Bot
