/*
 * Checks values and streams on their own first, then the scheduler on a headless runtime, where
 * time moves only through Step and RunFor. Each test subscribes a callback that counts or
 * collects, pushes values or frames through, and compares the result. Nothing sleeps, so timer
 * results depend on frame lengths alone.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/HeadlessRuntime.h"
#include "engine/rx/Subject.h"

using Engine::Rx::Property;
using Engine::Rx::Subject;

namespace {
// The defaulted comparison covers both fields, so a change in either one makes two records differ.
struct Record {
    int a = 0;
    std::string b;
    bool operator==(const Record&) const = default;
};
}  // namespace

// Subscribing delivers 5 at once; Set(5) and the second Set(6) equal the held value and stay
// silent, while the forced call repeats 6.
TEST(PropertyTest, CurrentValueAtOnceThenChangesOnly) {
    Property<int> p(5);
    std::vector<int> seen;
    auto s = p.Subscribe([&](int v) { seen.push_back(v); });
    p.Set(5);
    p.Set(6);
    p.Set(6);
    p.SetValueAndForceNotify(6);
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 6}));
    s.Dispose();
    p.Set(7);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(PropertyTest, RecordsCompareFieldByField) {
    Property<Record> p(Record{1, "x"});
    int notified = 0;
    auto s = p.Subscribe([&](const Record&) { ++notified; });
    p.Set(Record{1, "x"});
    p.Set(Record{1, "y"});
    // One call comes from subscribing and one from "y"; the equal record adds none.
    EXPECT_EQ(notified, 2);
}

TEST(SubjectTest, UnsubscribingDuringNotificationIsSafe) {
    Subject<int> subject;
    std::vector<int> seen;
    // Declared before the callback, which captures it by reference to end its own subscription in
    // mid-delivery.
    Engine::Rx::Subscription first;
    first = subject.Subscribe([&](int v) {
        seen.push_back(v);
        first.Dispose();
    });
    auto second = subject.Subscribe([&](int v) { seen.push_back(10 * v); });
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

TEST(SubjectTest, OperatorsAndCompletion) {
    Subject<int> subject;
    std::vector<int> seen;
    bool done = false;
    auto s = subject.AsObservable()
                 .Where([](int v) { return v % 2 == 0; })
                 .Select([](int v) { return v * 10; })
                 .Take(2)
                 .Subscribe([&](int v) { seen.push_back(v); }, [&] { done = true; });
    // Only 2 and 4 get through: the 4 is the second value Take lets by, so it completes the chain
    // and 6 and 8 never arrive.
    for (int i = 1; i <= 8; ++i) subject.OnNext(i);
    EXPECT_EQ(seen, (std::vector<int>{20, 40}));
    EXPECT_TRUE(done);
    EXPECT_FALSE(subject.HasObservers()) << "a completed chain lets go of its source";
}

class SchedulerTest : public ::testing::Test {
protected:
    Engine::HeadlessRuntime rt;
};

TEST_F(SchedulerTest, TimerFiresOnceAfterGameTime) {
    int fired = 0;
    bool completed = false;
    auto s = rt.GetScheduler().Timer(1.0f).Subscribe([&](auto) { ++fired; }, [&] { completed = true; });
    rt.RunFor(59.0f / 60.0f);
    EXPECT_EQ(fired, 0);
    rt.Step();
    EXPECT_EQ(fired, 1) << "60 frames of 1/60 s make one second despite rounding";
    EXPECT_TRUE(completed);
    rt.RunFor(2.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, TimeScaleZeroStopsGameTimersNotUnscaledOnes) {
    int game = 0, real = 0;
    auto a = rt.GetScheduler().Timer(0.5f).Subscribe([&](auto) { ++game; });
    auto b = rt.GetScheduler().TimerUnscaled(0.5f).Subscribe([&](auto) { ++real; });
    Engine::Time::SetTimeScale(0);
    rt.RunFor(1.0f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    // At scale 0 the game timer gained nothing, so it still needs its whole 0.5 s, which the next
    // 0.6 s cover.
    Engine::Time::SetTimeScale(1);
    rt.RunFor(0.6f);
    EXPECT_EQ(game, 1);
}

TEST_F(SchedulerTest, IntervalCountsAndLongFramesCatchUp) {
    std::vector<std::int64_t> ticks;
    auto s = rt.GetScheduler().Interval(0.25f).Subscribe([&](std::int64_t n) { ticks.push_back(n); });
    rt.Step(0.3f);
    // The total goes from 0.3 to 0.8 s, crossing 0.5 and 0.75, so this one frame delivers both 1
    // and 2.
    rt.Step(0.5f);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(SchedulerTest, FixedStepsAtFiftyPerSecond) {
    int steps = 0;
    auto s = rt.GetScheduler().EveryFixedUpdate().Subscribe([&](auto) { ++steps; });
    rt.RunFor(1.0f);
    EXPECT_EQ(steps, 50);
}

TEST_F(SchedulerTest, DisposedTimerNeverFires) {
    int fired = 0;
    auto s = rt.GetScheduler().Timer(0.1f).Subscribe([&](auto) { ++fired; });
    s.Dispose();
    rt.RunFor(1.0f);
    EXPECT_EQ(fired, 0);
    // Disposing also removes the timer's routine instead of just muting its callback.
    EXPECT_EQ(rt.GetScheduler().ActiveRoutines(), 0u);
}

TEST_F(SchedulerTest, PostFromAnotherThreadRunsOnMainThreadNextFrame) {
    const auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    int runs = 0;
    std::thread worker([&] {
        rt.GetScheduler().Post([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    // After the join the Post has surely returned, so a count of 0 shows that it only queued the
    // work.
    worker.join();
    EXPECT_EQ(runs, 0);
    rt.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, mainId);
}
