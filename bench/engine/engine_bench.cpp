// Cost of the frame loop: the scheduler with many running tweens, and a
// headless minute of game at 60 frames per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "support/Tween.h"

namespace {

class Spinner : public Engine::Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += Engine::Time::DeltaTime() * 90.0f; }
};

// One frame with N tweens running (each writes its value somewhere, as a fade would).
void BM_FrameWithTweens(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::HeadlessRuntime rt;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> sinks(static_cast<std::size_t>(n));
    std::vector<Engine::Rx::Subscription> subs;
    subs.reserve(static_cast<std::size_t>(n));
    auto start = [&] {
        subs.clear();
        for (int i = 0; i < n; ++i)
            subs.push_back(TweenRx::Tween::Play(0.0f, 1.0f, 1e6f, TweenRx::EaseType::EaseInOutSine)
                               .Subscribe([&sinks, i](float v) { sinks[static_cast<std::size_t>(i)] = v; }));
    };
    start();
    rt.Step();
    for (auto _ : state) {
        rt.Step();
        benchmark::DoNotOptimize(sinks.data());
    }
    state.counters["tweens"] = static_cast<double>(rt.GetScheduler().ActiveRoutines());
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting and finishing short tweens, as pop-ups and fades do all the time.
void BM_TweenStartToEnd(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::HeadlessRuntime rt;
    float sink = 0;
    for (auto _ : state) {
        auto s = TweenRx::Tween::Play(0.0f, 1.0f, 0.05f).Subscribe([&](float v) { sink = v; });
        for (int i = 0; i < 4; ++i) rt.Step();
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_TweenStartToEnd)->Unit(benchmark::kMicrosecond);

// A headless minute at 60 fps with a small scene: 200 objects with updates,
// 50 tweens cycling, timers firing every second.
void BM_HeadlessMinute(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    for (auto _ : state) {
        Engine::HeadlessRuntime rt;
        for (int i = 0; i < 200; ++i) rt.GetScene().CreateObject("o").AddComponent<Spinner>();
        std::vector<Engine::Rx::Subscription> subs;
        float sink = 0;
        for (int i = 0; i < 50; ++i)
            subs.push_back(TweenRx::Tween::Play(0.0f, 1.0f, 60.0f).Subscribe([&](float v) { sink += v; }));
        int ticks = 0;
        subs.push_back(rt.GetScheduler().Interval(1.0f).Subscribe([&](std::int64_t) { ++ticks; }));
        rt.RunFor(60.0f);
        benchmark::DoNotOptimize(sink);
        benchmark::DoNotOptimize(ticks);
    }
}
BENCHMARK(BM_HeadlessMinute)->Unit(benchmark::kMillisecond);

}  // namespace
