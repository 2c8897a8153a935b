/*
 * Replays the rules a seed draws and adds up the best each dart can score, which gives the ceiling
 * for a whole match.
 */
#include "server/src/services/ScoreLimits.h"

#include <algorithm>

#include "rules/BoardTarget.h"
#include "rules/RandomGenerator.h"

namespace TournamentServer::ScoreLimits {
namespace {

using Darts::BoardTarget;

constexpr int BEST_FIELD = 60;  // treble 20

}  // namespace

int RuledFieldScore(const Darts::RuleInfo& rule) {
    switch (rule.target) {
        case BoardTarget::RING_OUTER:
        case BoardTarget::RING_INNER: return Darts::GetSegmentScore(rule.number);
        case BoardTarget::MULTIPLY_2: return 2 * Darts::GetSegmentScore(rule.number);
        case BoardTarget::MULTIPLY_3: return 3 * Darts::GetSegmentScore(rule.number);
        case BoardTarget::SINGLEBULL: return 25;
        case BoardTarget::DOUBLEBULL: return 50;
        default: return 0;
    }
}

int MaxScore(std::int64_t seed) {
    Tandrel::Tournaments::RandomGenerator random;
    random.SetSeed(seed);
    int total = 0;
    for (int shot = 0; shot < Darts::Rules::SHOT_COUNT; ++shot)
        for (int step = 0; step < Darts::Rules::THROW_COUNT; ++step) {
            // All draws come from one generator, so their number and order matter: one skipped or
            // added draw shifts every later rule.
            Darts::RuleInfo rule = Darts::DrawRule(random, step);
            int met = RuledFieldScore(rule) + Darts::Rules::BONUS_SCORES[static_cast<std::size_t>(step)];
            // With a bonus of 5 a double bull rule gives 55, so 60 counts; with 15 it gives 65 and
            // wins.
            total += std::max(met, BEST_FIELD);
        }
    return total;
}

}  // namespace TournamentServer::ScoreLimits
