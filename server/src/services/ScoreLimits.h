#pragma once
// What a real match can produce, so a made-up score is refused: the most a match's seed
// allows. (The least time a whole match takes is the setting timings.fastest_match_seconds.)
#include <cstdint>

#include "rules/RuleDraw.h"

namespace TournamentServer::ScoreLimits {

// The highest total the rules drawn from `seed` allow: each dart takes the better of
// meeting its rule (the ruled field plus the rule's bonus) or a treble 20 without bonus.
int MaxScore(std::int64_t seed);

// The points of the field a rule asks for, without its bonus.
int RuledFieldScore(const Darts::RuleInfo& rule);

}  // namespace TournamentServer::ScoreLimits
