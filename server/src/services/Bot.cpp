/*
 * Plays the bot's whole match on the server from two separate random streams. The match seed feeds
 * the rule draw and the hand seed feeds the darts, so bot luck never changes which rules come up.
 * For each dart PlayMatch turns skill into a chance, then adds either the rule's score with its
 * bonus or the score of a nearby miss. FreshSeed supplies match seeds that pass IsUsableSeed.
 */
#include "server/src/services/Bot.h"

#include <algorithm>
#include <random>

#include "rules/BoardTarget.h"
#include "rules/RandomGenerator.h"
#include "rules/RuleDraw.h"
#include "server/src/common/Crypto.h"
#include "server/src/services/ScoreLimits.h"

namespace TournamentServer::Bot {
namespace {

using Darts::BoardTarget;

// Chance that a beginner meets a rule of this kind; skill raises it towards certainty.
double BaseChance(BoardTarget target) {
    switch (target) {
        case BoardTarget::RING_OUTER: return 0.45;
        case BoardTarget::RING_INNER: return 0.30;
        case BoardTarget::MULTIPLY_2: return 0.08;
        case BoardTarget::MULTIPLY_3: return 0.06;
        case BoardTarget::SINGLEBULL: return 0.10;
        case BoardTarget::DOUBLEBULL: return 0.05;
        default: return 0.0;
    }
}

// Where a dart that missed its rule lands: mostly a single close to the aimed segment.
int MissScore(const Darts::RuleInfo& rule, std::mt19937_64& hand) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double r = u(hand);
    bool bull = rule.target == BoardTarget::SINGLEBULL || rule.target == BoardTarget::DOUBLEBULL;
    // A bull has no neighbouring segments, so a miss around it falls on a random one.
    int segment = bull ? static_cast<int>(hand() % 20) : rule.number;
    if (r < 0.12) return 0;  // off the board
    if (bull && r < 0.30) return rule.target == BoardTarget::DOUBLEBULL ? 25 : 0;
    if (r < 0.70) return Darts::GetSegmentScore(segment);
    // Adding 19 modulo 20 is one step back without going negative: index 0 gives 19, and index 19
    // stepping forward gives 0.
    int neighbour = (segment + (r < 0.85 ? 1 : 19)) % 20;
    return Darts::GetSegmentScore(neighbour);
}

}  // namespace

Play PlayMatch(std::int64_t seed, double skill, std::uint64_t handSeed) {
    Tandrel::Tournaments::RandomGenerator rules;
    rules.SetSeed(seed);
    std::mt19937_64 hand(handSeed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    skill = std::clamp(skill, 0.0, 1.0);

    Play play;
    for (int shot = 0; shot < Darts::Rules::SHOT_COUNT; ++shot) {
        int shotScore = 0;
        int met = 0;
        for (int step = 0; step < Darts::Rules::THROW_COUNT; ++step) {
            Darts::RuleInfo rule = Darts::DrawRule(rules, step);
            double base = BaseChance(rule.target);
            // Skill closes the gap to certainty by its square: at skill 0.5 an outer ring rule
            // gets 0.45 + 0.55 * 0.25 = 0.5875.
            double chance = base + (1.0 - base) * skill * skill;
            // At skill 1 no number is drawn, so rounding in the chance cannot cost a dart.
            if (skill >= 1.0 || u(hand) < chance) {
                shotScore += ScoreLimits::RuledFieldScore(rule) + Darts::Rules::BONUS_SCORES[static_cast<std::size_t>(step)];
                ++met;
            } else {
                shotScore += MissScore(rule, hand);
            }
        }
        play.score += shotScore;
        play.rulesMet += met;
        if (met == Darts::Rules::THROW_COUNT) ++play.perfectRounds;
    }
    return play;
}

bool IsUsableSeed(std::int64_t seed) {
    auto u = static_cast<std::uint64_t>(seed);
    return static_cast<std::uint32_t>(u) != 0 && static_cast<std::uint32_t>(u >> 16) != 0;
}

std::int64_t FreshSeed() {
    for (;;) {
        std::int64_t seed = Crypto::RandomInt64();
        if (IsUsableSeed(seed)) return seed;
    }
}

}  // namespace TournamentServer::Bot
