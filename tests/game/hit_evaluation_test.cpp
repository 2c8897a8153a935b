// Scoring a resting dart from its offset to the board centre, with a board of
// round-numbered rings so every boundary is known without the game's numbers.
#include <cmath>

#include <gtest/gtest.h>

#include "game/HitEvaluation.h"

using Darts::BoardHitInfo;
using Darts::BoardTarget;
using Darts::EvaluateHit;

namespace {

// The radii run outward in metres-free round numbers: the two bull circles, the inner and outer
// edge of the triple ring, the same for the double ring, then the board's edge. The case tables
// below repeat these values, so change them together.
const Darts::BoardGeometry BOARD{{0.01f, 0.02f}, {0.1f, 0.11f}, {0.16f, 0.17f}, 0.23f};

// Turns polar coordinates into an offset in the board's plane, with degrees counted from +x
// towards +y.
glm::vec3 At(float r, float degrees) {
    const float a = degrees * 3.14159265358979f / 180.0f;
    return {r * std::cos(a), r * std::sin(a), 0.0f};
}

}  // namespace

TEST(HitEvaluation, RingBoundariesBelongToTheRingTestedFirst) {
    struct Case {
        float r;
        BoardTarget target;
        // For a ring, number is the segment index, so 0 is a real segment and a miss needs -1. The
        // bulls have no segment and report 50 or 25 instead.
        int number, score;
    };
    // Along +x: segment index 0, face value 6.
    const Case cases[] = {
        {0.0f, BoardTarget::DOUBLEBULL, 50, 50},  {0.01f, BoardTarget::DOUBLEBULL, 50, 50},
        {0.02f, BoardTarget::SINGLEBULL, 25, 25}, {0.05f, BoardTarget::RING_INNER, 0, 6},
        {0.1f, BoardTarget::MULTIPLY_3, 0, 18},   {0.11f, BoardTarget::MULTIPLY_3, 0, 18},
        {0.13f, BoardTarget::RING_OUTER, 0, 6},   {0.16f, BoardTarget::MULTIPLY_2, 0, 12},
        {0.17f, BoardTarget::MULTIPLY_2, 0, 12},  {0.1705f, BoardTarget::NONE, -1, 0},
        {0.23f, BoardTarget::NONE, -1, 0},
    };
    for (const Case& c : cases) {
        const BoardHitInfo h = EvaluateHit({c.r, 0.0f, 0.0f}, false, BOARD);
        EXPECT_EQ(h.target, c.target) << "r = " << c.r;
        EXPECT_EQ(h.number, c.number) << "r = " << c.r;
        EXPECT_EQ(h.score, c.score) << "r = " << c.r;
        EXPECT_EQ(h.step, 0);
        EXPECT_EQ(h.bonus, 0);
        EXPECT_FALSE(h.outsideBoard) << "the miss band up to the board's edge is still on the board";
        EXPECT_FALSE(h.outsideScreen);
    }
}

TEST(HitEvaluation, SegmentsByAngleReportTheIndexAndScoreTheFaceValue) {
    struct Case {
        float degrees;
        int index, face;
    };
    // Segments are 18 degrees wide and centred on multiples of 18, so the borders fall at 9, 27
    // and so on. A border belongs to the segment after it: 81 + 9 = 90, and 90 / 18 gives index 5.
    // From 351 degrees the index wraps back to 0.
    const Case cases[] = {{0.0f, 0, 6},    {8.9f, 0, 6},    {9.1f, 1, 13},    {81.0f, 5, 20},
                          {90.0f, 5, 20},  {98.99f, 5, 20}, {99.1f, 6, 5},   {350.9f, 19, 10},
                          {351.0f, 0, 6},  {359.9f, 0, 6},  {180.0f, 10, 11}, {270.0f, 15, 3}};
    for (const Case& c : cases) {
        const BoardHitInfo h = EvaluateHit(At(0.13f, c.degrees), false, BOARD);
        EXPECT_EQ(h.number, c.index) << c.degrees << " degrees";
        EXPECT_EQ(h.score, c.face) << c.degrees << " degrees";
    }
    // Straight up and down (d.x = 0); the triple 20 scores 60; only x and y count.
    EXPECT_EQ(EvaluateHit({0.0f, 0.13f, 0.0f}, false, BOARD).number, 5);
    EXPECT_EQ(EvaluateHit({0.0f, -0.13f, 0.0f}, false, BOARD).number, 15);
    // The z of -0.4 alone exceeds the board's radius of 0.23, so counting it would turn this
    // triple into a miss.
    const BoardHitInfo t20 = EvaluateHit({0.0f, 0.105f, -0.4f}, false, BOARD);
    EXPECT_EQ(t20, (BoardHitInfo{5, BoardTarget::MULTIPLY_3, 0, 60, false, false, 0}));
}

TEST(HitEvaluation, OffScreenIsNeverAlsoOffBoard) {
    const BoardHitInfo near = EvaluateHit({0.0f, -0.3f, 0.0f}, false, BOARD);
    EXPECT_TRUE(near.outsideBoard);
    EXPECT_FALSE(near.outsideScreen);
    EXPECT_EQ(near.target, BoardTarget::NONE);

    // An offset of 3.0 is far past the edge at 0.23, yet the off-screen flag takes precedence and
    // outsideBoard stays false.
    const BoardHitInfo far = EvaluateHit({3.0f, 0.0f, 0.0f}, true, BOARD);
    EXPECT_TRUE(far.outsideScreen);
    EXPECT_FALSE(far.outsideBoard);
    EXPECT_EQ(far.score, 0);

    // 5 % of slack around the viewport on every side.
    struct Case {
        glm::vec2 v;
        bool outside;
    };
    // The slack puts the limits at -0.05 and 1.05; the cases stay 0.01 to either side, so the
    // exact limit is left open.
    const Case cases[] = {{{0.5f, 0.5f}, false},  {{1.04f, 0.5f}, false}, {{1.06f, 0.5f}, true},
                          {{-0.04f, 0.5f}, false}, {{-0.06f, 0.5f}, true}, {{0.5f, 1.06f}, true},
                          {{0.5f, -0.06f}, true}};
    for (const Case& c : cases) EXPECT_EQ(Darts::IsOutsideScreen(c.v), c.outside) << c.v.x << ", " << c.v.y;
}
