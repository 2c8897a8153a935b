#include <gtest/gtest.h>

#include <vector>

#include "rules/BoardTarget.h"
#include "rules/RandomGenerator.h"
#include "rules/RuleDraw.h"

using Darts::BoardTarget;
using Darts::DrawRule;
using Darts::RuleInfo;
using Tandrel::Tournaments::RandomGenerator;

// First value from the initial state, worked by hand:
//   m_z = 36969 * (362436069 & 0xFFFF) + (362436069 >> 16) = 36969 * 21989 + 5530 = 812916871
//   m_w = 18000 * (521288629 & 0xFFFF) + (521288629 >> 16) = 18000 * 15285 + 7954 = 275137954
//   (m_z << 16) mod 2^32 = 545718272; + m_w = 820856226
TEST(RandomGeneratorTest, StepsLikeMultiplyWithCarry) {
    RandomGenerator g;
    EXPECT_EQ(g.NextUInt(), 820856226u);
    EXPECT_EQ(g.Z(), 812916871u);
    EXPECT_EQ(g.W(), 275137954u);
    EXPECT_EQ(g.NextUInt(), 2331188998u);
    EXPECT_EQ(g.NextUInt(), 4033440000u);
    g.Reset();
    EXPECT_EQ(g.NextUInt(), 820856226u) << "reset goes back to the initial words";
}

TEST(RandomGeneratorTest, SeedSplitsIntoTheTwoWordsAndKeepsZeroHalves) {
    struct Case {
        std::int64_t seed;
        std::uint32_t w, z;
    };
    const Case cases[] = {
        {12345, RandomGenerator::INITIAL_W, 12345u},       // bits 16..47 are zero: m_w stays
        {1 << 16, 1u, 65536u},                             // the halves overlap by 16 bits
        {0x123400000000LL, 0x12340000u, RandomGenerator::INITIAL_Z},  // low word zero: m_z stays
        {-2, 0xFFFFFFFFu, 0xFFFFFFFEu},                    // the shift keeps the sign
        {0, RandomGenerator::INITIAL_W, RandomGenerator::INITIAL_Z},
    };
    for (const Case& c : cases) {
        RandomGenerator g(c.seed);
        EXPECT_EQ(g.W(), c.w) << c.seed;
        EXPECT_EQ(g.Z(), c.z) << c.seed;
    }
}

TEST(RandomGeneratorTest, GetIntIsMinPlusValueModuloRange) {
    RandomGenerator g;
    EXPECT_EQ(g.GetInt(0, 20), static_cast<int>(820856226u % 20));  // 6
    EXPECT_EQ(g.GetInt(-5, 5), -5 + static_cast<int>(2331188998u % 10));
    EXPECT_EQ(g.GetInt(0, 2147483647), static_cast<int>(4033440000u % 2147483647u));

    RandomGenerator h;
    EXPECT_EQ(h.GetInt(7, 7), 7);
    EXPECT_EQ(h.GetInt(7, 3), 7);
    EXPECT_EQ(h.NextUInt(), 820856226u) << "an empty range draws nothing";
}

// Seed 12345 (m_w initial, m_z = 12345), values worked from the definition:
// draws 12345 -> segment 6; 6; then segment 4, kind 37; 18; 12; 15 with kind 77.
TEST(RuleDrawTest, FixedSeedGivesTheSameRulesInTheSameOrder) {
    RandomGenerator g(12345);
    const std::vector<RuleInfo> expected = {
        {BoardTarget::RING_OUTER, 6, 0},  {BoardTarget::RING_INNER, 6, 1},  {BoardTarget::MULTIPLY_2, 4, 2},
        {BoardTarget::RING_OUTER, 18, 0}, {BoardTarget::RING_INNER, 12, 1}, {BoardTarget::MULTIPLY_3, 15, 2},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(DrawRule(g, static_cast<int>(i % 3)), expected[i]) << i;

    // The same seed in a second generator repeats it.
    RandomGenerator again(12345);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(DrawRule(again, static_cast<int>(i % 3)), expected[i]);
}

TEST(RuleDrawTest, ThirdStepDrawsSegmentThenKindEvenForABull) {
    // Seeds whose first two draws are (segment, kind) with the kind at each edge of the table.
    struct Case {
        std::int64_t seed;
        int kind;  // the second draw, GetInt(0, 100)
        RuleInfo rule;
    };
    const Case cases[] = {
        {16, 30, {BoardTarget::DOUBLEBULL, 50, 2}},     {720929, 31, {BoardTarget::MULTIPLY_2, 0, 2}},
        {65539, 60, {BoardTarget::MULTIPLY_2, 12, 2}},  {262193, 61, {BoardTarget::MULTIPLY_3, 8, 2}},
        {65554, 80, {BoardTarget::MULTIPLY_3, 8, 2}},   {262149, 81, {BoardTarget::SINGLEBULL, 25, 2}},
    };
    for (const Case& c : cases) {
        RandomGenerator g(c.seed);
        EXPECT_EQ(DrawRule(g, 2), c.rule) << "kind " << c.kind;
        // Exactly two draws were used: a copy that draws two values stays in step.
        RandomGenerator twice(c.seed);
        twice.NextUInt();
        twice.NextUInt();
        EXPECT_EQ(g.NextUInt(), twice.NextUInt()) << "kind " << c.kind;
    }
    // Steps 0 and 1 draw once.
    for (int step : {0, 1}) {
        RandomGenerator g(99), once(99);
        DrawRule(g, step);
        once.NextUInt();
        EXPECT_EQ(g.NextUInt(), once.NextUInt());
    }
}

TEST(BoardTargetTest, NamesRoundTrip) {
    for (int i = 0; i <= 7; ++i) {
        const auto t = static_cast<BoardTarget>(i);
        EXPECT_EQ(Darts::ParseBoardTarget(Darts::ToString(t)), t);
    }
    EXPECT_EQ(Darts::ToString(BoardTarget::RING_OUTER), "RING_OUTER");
    EXPECT_FALSE(Darts::ParseBoardTarget("ring_outer").has_value());
    EXPECT_EQ(Darts::GetSegmentScore(5), 20);
    EXPECT_EQ(Darts::GetSegmentScore(0), 6);
}
