// Headless cost of a match: one frame while the bot plays (median and 99th
// percentile over every frame of whole matches), and the wall time of a whole
// simulated nine-round match, intro to score report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/match/HeadlessMatch.h"
#include "engine/core/Log.h"

namespace {

void BM_MatchFrame(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    std::vector<double> frames;
    std::int64_t seed = 1;
    for (auto _ : state) {
        Darts::HeadlessMatchOptions options;
        options.seed = seed++;
        options.frameSeconds = &frames;
        const auto result = Darts::RunHeadlessMatch(options, [](const std::string&) {});
        benchmark::DoNotOptimize(result.total);
    }
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) { return frames[static_cast<std::size_t>(q * static_cast<double>(frames.size() - 1))]; };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["frame_median_us"] = at(0.5) * 1e6;
    state.counters["frame_p99_us"] = at(0.99) * 1e6;
    state.counters["frame_max_us"] = frames.back() * 1e6;
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WholeMatch(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    std::int64_t seed = 1;
    int frames = 0;
    for (auto _ : state) {
        Darts::HeadlessMatchOptions options;
        options.seed = seed++;
        const auto result = Darts::RunHeadlessMatch(options, [](const std::string&) {});
        frames = result.frames;
        benchmark::DoNotOptimize(result.total);
    }
    state.counters["frames_per_match"] = frames;
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond);

}  // namespace
