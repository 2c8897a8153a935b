/*
 * Holds the bot to the game's own rules. PerfectScore draws nine shots of three rules from one
 * generator and adds up what meeting each would pay; a bot with full skill must reach that total
 * from the same seed. Further cases compare weak and strong play, repeat a play, and check which
 * seeds count as usable.
 */
#include <gtest/gtest.h>

#include "rules/BoardTarget.h"
#include "rules/RandomGenerator.h"
#include "rules/RuleDraw.h"
#include "server/src/services/Bot.h"

namespace {

using namespace TournamentServer;

// What a player who meets every rule of the seed scores, worked out from the game's draw.
int PerfectScore(std::int64_t seed) {
    Tandrel::Tournaments::RandomGenerator random(seed);
    int total = 0;
    for (int shot = 0; shot < 9; ++shot)
        for (int step = 0; step < 3; ++step) {
            auto rule = Darts::DrawRule(random, step);
            int field = 0;
            // rule.number is read in two ways: for rings and multiples GetSegmentScore turns it
            // into points, while for the bulls it already is the points.
            switch (rule.target) {
                case Darts::BoardTarget::RING_OUTER:
                case Darts::BoardTarget::RING_INNER: field = Darts::GetSegmentScore(rule.number); break;
                case Darts::BoardTarget::MULTIPLY_2: field = 2 * Darts::GetSegmentScore(rule.number); break;
                case Darts::BoardTarget::MULTIPLY_3: field = 3 * Darts::GetSegmentScore(rule.number); break;
                default: field = rule.number;  // 25 and 50 for the bulls
            }
            total += field + Darts::Rules::BONUS_SCORES[static_cast<std::size_t>(step)];
        }
    return total;
}

TEST(BotTest, APerfectBotScoresExactlyTheRulesOfTheSeed) {
    for (std::int64_t seed : {std::int64_t{0x123456789abcLL}, std::int64_t{-5000000000LL}, Bot::FreshSeed()}) {
        auto play = Bot::PlayMatch(seed, 1.0, 7);
        EXPECT_EQ(play.score, PerfectScore(seed)) << seed;
        EXPECT_EQ(play.perfectRounds, 9);
        EXPECT_LE(play.score, Bot::MAX_MATCH_SCORE);
    }
}

TEST(BotTest, SkillMattersAndPlaysAreRepeatable) {
    long weak = 0, strong = 0;
    for (int i = 0; i < 200; ++i) {
        // For i = 1 this is 0x20002 + 2^40: the product keeps the low bits set while the shift
        // varies the high ones.
        std::int64_t seed = 0x10001 * (i + 1) + (std::int64_t{i} << 40);
        weak += Bot::PlayMatch(seed, 0.2, static_cast<std::uint64_t>(i)).score;
        strong += Bot::PlayMatch(seed, 0.8, static_cast<std::uint64_t>(i)).score;
        EXPECT_EQ(Bot::PlayMatch(seed, 0.5, 3).score, Bot::PlayMatch(seed, 0.5, 3).score);
    }
    EXPECT_GT(strong, weak * 3 / 2);
    EXPECT_GT(weak, 0);
}

TEST(BotTest, MatchSeedsSetBothGeneratorWords) {
    EXPECT_FALSE(Bot::IsUsableSeed(0));
    EXPECT_FALSE(Bot::IsUsableSeed(0x1234500000000LL));  // low 32 bits zero
    // Both the low 32 bits and bits 16..47 are zero here; the seed above fails on its low 32 bits
    // alone.
    EXPECT_FALSE(Bot::IsUsableSeed(0xFFFF000000000000LL));
    EXPECT_FALSE(Bot::IsUsableSeed(0xFFFF));  // bits 16..47 zero
    EXPECT_TRUE(Bot::IsUsableSeed(0x10001));
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(Bot::IsUsableSeed(Bot::FreshSeed()));
}

}  // namespace
