#pragma once
// What a real match can produce, so a made-up score is refused: the most a match's seed
// allows, and the least time a whole match of nine rounds takes to play.
#include <cstdint>

#include "rules/RuleDraw.h"

namespace TournamentServer::ScoreLimits {

// The least time, in seconds, from a match's start answer to the final score of a match
// played to its last dart: the intro (1 s), two 0.1 s pauses between the darts of each of
// the nine rounds, at least 1 s between rounds (eight times), the 0.5 s end and the 3 s
// before the score is reported. That is 14.3 s with darts that fly in no time; the server
// counts in whole seconds, hence one second less. A final score of 0 (a match left early)
// may come at any time.
inline constexpr std::int64_t FASTEST_MATCH_SECONDS = 13;

// The highest total the rules drawn from `seed` allow: each dart takes the better of
// meeting its rule (the ruled field plus the rule's bonus) or a treble 20 without bonus.
int MaxScore(std::int64_t seed);

// The points of the field a rule asks for, without its bonus.
int RuledFieldScore(const Darts::RuleInfo& rule);

}  // namespace TournamentServer::ScoreLimits
