/*
 * Checks how tweens deliver values over simulated frames and what the easing curves return at
 * known points. The tween tests subscribe to a stream, move the headless runtime's clock with
 * RunFor or Step, and then compare what was collected. Subscribing starts the tween, and without a
 * delay its first value arrives during that call, before a frame has run. The easing test calls
 * the curve functions directly and needs no runtime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/HeadlessRuntime.h"
#include "support/Tween.h"

using TweenRx::EaseType;
using TweenRx::Tween;

namespace {

// values and frames grow together, so the same index in both means the same delivery.
struct Recorded {
    std::vector<float> values;
    int completions = 0;
    std::vector<std::uint64_t> frames;  // frame of each value
};

// The callbacks keep a reference to r, so it must outlive the subscription. The tests declare it
// first, which makes it the last to be destroyed.
Engine::Rx::Subscription Record(const TweenRx::Stream<float>& s, Recorded& r) {
    return s.Subscribe(
        [&r](float v) {
            r.values.push_back(v);
            r.frames.push_back(Engine::Time::FrameCount());
        },
        [&r] { ++r.completions; });
}

class TweenTest : public ::testing::Test {
protected:
    // New for each test, and destroyed only after the subscriptions local to the test body.
    Engine::HeadlessRuntime rt;
};

}  // namespace

TEST_F(TweenTest, ZeroDurationAndEqualEndsDeliverNothing) {
    Recorded zero, equal;
    auto a = Record(Tween::Execute(0, 1, 0), zero);
    // No frame has run yet: a zero duration completes inside the subscribe call.
    EXPECT_EQ(zero.completions, 1);
    EXPECT_TRUE(zero.values.empty());

    auto b = Record(Tween::Execute(2, 2, 1), equal);
    rt.RunFor(0.9f, 0.1f);
    EXPECT_EQ(equal.completions, 0) << "waits the duration before completing";
    rt.RunFor(0.2f, 0.1f);
    EXPECT_EQ(equal.completions, 1);
    EXPECT_TRUE(equal.values.empty());
}

TEST_F(TweenTest, FirstValueAtOnceRisingAndLastExactlyEnd) {
    Recorded r;
    auto s = Record(Tween::Execute(0, 1, 1), r);
    ASSERT_EQ(r.values.size(), 1u) << "first value without waiting for a frame";
    EXPECT_EQ(r.values[0], 0.0f);
    rt.RunFor(1.5f);
    EXPECT_EQ(r.completions, 1);
    // Strictly rising also rules out a repeated value, so the end value may arrive only once.
    for (std::size_t i = 1; i < r.values.size(); ++i) EXPECT_GT(r.values[i], r.values[i - 1]);
    EXPECT_EQ(r.values.back(), 1.0f);
    // One value per frame.
    for (std::size_t i = 1; i < r.frames.size(); ++i) EXPECT_EQ(r.frames[i], r.frames[i - 1] + 1);
}

TEST_F(TweenTest, DescendingRangeEndsExactlyOnZero) {
    Recorded r;
    auto s = Record(Tween::Execute(1, 0, 0.3f, EaseType::Linear), r);
    rt.RunFor(0.5f);
    // Three values mean that at least one lies between the two ends.
    ASSERT_GE(r.values.size(), 3u);
    EXPECT_EQ(r.values.front(), 1.0f);
    EXPECT_EQ(r.values.back(), 0.0f);
    EXPECT_EQ(r.completions, 1);
}

TEST_F(TweenTest, SlowFrameSkipsAheadInsteadOfSlowingDown) {
    Recorded r;
    auto s = Record(Tween::Execute(0, 10, 1), r);
    // Half of the duration in one frame gives 0 + 10 * 0.5 = 5, as the second value after the one
    // delivered on subscribing.
    rt.Step(0.5f);
    ASSERT_EQ(r.values.size(), 2u);
    EXPECT_FLOAT_EQ(r.values[1], 5.0f);
    // The elapsed time is now 1.25 s of 1 s. The value stops at 10 instead of running on to 12.5,
    // and completion comes in the same frame.
    rt.Step(0.75f);
    EXPECT_EQ(r.values.back(), 10.0f);
    EXPECT_EQ(r.completions, 1);
}

TEST_F(TweenTest, ExpoInStartsAboveStart) {
    Recorded r;
    auto s = Record(Tween::Execute(3, 5, 1, EaseType::EaseInExpo), r);
    ASSERT_FALSE(r.values.empty());
    // This curve begins at 2^-10 instead of 0, so the first value is 3 + 2 / 1024, about 3.00195.
    EXPECT_FLOAT_EQ(r.values[0], 3 + 2 * std::pow(2.0f, -10.0f));
}

TEST_F(TweenTest, CancellingStopsValuesAndCompletion) {
    Recorded r;
    auto s = Record(Tween::Execute(0, 1, 1), r);
    rt.RunFor(0.2f);
    const auto n = r.values.size();
    s.Dispose();
    rt.RunFor(1.0f);
    EXPECT_EQ(r.values.size(), n);
    EXPECT_EQ(r.completions, 0);
    // Cancelling must also take the tween's routine out of the scheduler, not just silence its
    // callbacks.
    EXPECT_EQ(rt.GetScheduler().ActiveRoutines(), 0u);
}

TEST_F(TweenTest, DelaysBeforeAndAfter) {
    Recorded r;
    // The wait before is 0.25 s, the movement 0.5 s and the wait after 0.5 s. The first value is
    // due at 0.25 s, the last at 0.75 s and completion at 1.25 s; the runs below stop at 0.2,
    // 0.25, 0.8 and 1.35 s.
    auto s = Record(Tween::Execute(0, 1, 0.5f, EaseType::Linear, 0.25f, 0.5f), r);
    EXPECT_TRUE(r.values.empty());
    rt.RunFor(0.2f, 0.05f);
    EXPECT_TRUE(r.values.empty());
    rt.Step(0.05f);
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0], 0.0f);
    rt.RunFor(0.55f, 0.05f);
    EXPECT_EQ(r.values.back(), 1.0f);
    EXPECT_EQ(r.completions, 0) << "still waiting the delay after";
    rt.RunFor(0.55f, 0.05f);
    EXPECT_EQ(r.completions, 1);
}

TEST_F(TweenTest, GameTimeStopsAtScaleZero) {
    Recorded r;
    auto s = Record(Tween::Execute(0, 1, 1), r);
    // Set after subscribing, so the first value has already arrived; whatever follows may only
    // repeat it.
    Engine::Time::SetTimeScale(0);
    rt.RunFor(2.0f);
    for (float v : r.values) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(r.completions, 0);
}

TEST_F(TweenTest, ColourEaseInOutSineEndsOpaque) {
    std::vector<glm::vec4> values;
    auto s = Tween::Play(glm::vec4(1, 1, 1, 0), glm::vec4(1, 1, 1, 1), 0.4f, EaseType::EaseInOutSine)
                 .Subscribe([&](const glm::vec4& c) { values.push_back(c); });
    rt.RunFor(1.0f);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back().a, 1.0f);
    // Red runs from 1 to 1, so blending must not move it even by a rounding error.
    for (auto& c : values) EXPECT_EQ(c.r, 1.0f);
}

TEST_F(TweenTest, RotationEndsOnTargetWithUnitLength) {
    glm::quat last{};
    const glm::quat to = glm::angleAxis(1.2f, glm::vec3(0, 0, 1));
    auto s = Tween::Play(glm::quat(1, 0, 0, 0), to, 0.3f).Subscribe([&](const glm::quat& q) {
        last = q;
        // Blending the components alone would shorten the quaternion: halfway between these two
        // rotations its length would be about 0.955.
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    });
    rt.RunFor(0.5f);
    // A turn of 1.2 about z has w = cos 0.6, about 0.825, and z = sin 0.6, about 0.565; x and y
    // stay 0.
    EXPECT_NEAR(last.w, to.w, 1e-6f);
    EXPECT_NEAR(last.z, to.z, 1e-6f);
}

// Every curve starts at its g(0) and is close to its g(1) at the end; the
// exponential ones keep their offsets at both ends.
TEST(Easing, EndsOfEveryCurve) {
    struct Case {
        EaseType type;
        float g0, g1;
    };
    // About 0.00098 and 0.00049. Both are far above the 1e-6 tolerance used below, so a curve that
    // lost its offset would fail.
    const float e10 = std::pow(2.0f, -10.0f), e11 = std::pow(2.0f, -11.0f);
    const Case cases[] = {
        {EaseType::Linear, 0, 1},         {EaseType::EaseInQuad, 0, 1},      {EaseType::EaseOutQuad, 0, 1},
        {EaseType::EaseInOutQuad, 0, 1},  {EaseType::EaseInCubic, 0, 1},     {EaseType::EaseOutCubic, 0, 1},
        {EaseType::EaseInOutCubic, 0, 1}, {EaseType::EaseInQuart, 0, 1},     {EaseType::EaseOutQuart, 0, 1},
        {EaseType::EaseInOutQuart, 0, 1}, {EaseType::EaseInQuint, 0, 1},     {EaseType::EaseOutQuint, 0, 1},
        {EaseType::EaseInOutQuint, 0, 1}, {EaseType::EaseInSine, 0, 1},      {EaseType::EaseOutSine, 0, 1},
        {EaseType::EaseInOutSine, 0, 1},  {EaseType::EaseInExpo, e10, 1},    {EaseType::EaseOutExpo, 0, 1 - e10},
        {EaseType::EaseInOutExpo, e11, 1 - e11}, {EaseType::EaseInCirc, 0, 1}, {EaseType::EaseOutCirc, 0, 1},
        {EaseType::EaseInOutCirc, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_NEAR(TweenRx::Ease::Evaluate(c.type, 0, 0, 1, 1), c.g0, 1e-6f);
        EXPECT_NEAR(TweenRx::Ease::Evaluate(c.type, 1, 0, 1, 1), c.g1, 1e-6f);
    }
    // Midpoints that tell the in, out and in-out forms apart.
    EXPECT_FLOAT_EQ(TweenRx::Ease::EaseInQuad(0.5f, 0, 1, 1), 0.25f);
    EXPECT_FLOAT_EQ(TweenRx::Ease::EaseOutQuad(0.5f, 0, 1, 1), 0.75f);
    // A quarter of the way is still in the first half: 4 * 0.25^3 = 0.0625.
    EXPECT_FLOAT_EQ(TweenRx::Ease::EaseInOutCubic(0.25f, 0, 1, 1), 0.0625f);
    EXPECT_FLOAT_EQ(TweenRx::Ease::EaseOutCubic(0.5f, 0, 1, 1), 0.875f);
    EXPECT_NEAR(TweenRx::Ease::EaseInSine(0.5f, 0, 1, 1), 1 - std::cos(0.7853982f), 1e-6f);
    // In the second half the curve mirrors the first: 1 - 0.5^5 / 2 = 0.984375.
    EXPECT_FLOAT_EQ(TweenRx::Ease::EaseInOutQuint(0.75f, 0, 1, 1), 1 - 0.5f * std::pow(0.5f, 5.0f));
}
