// Headless cost of a match: one frame while the bot plays (median and 99th
// percentile over every frame of whole matches), and the wall time of a whole
// simulated nine-round match, intro to score report; and what building the
// match scene from its document costs at start-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/match/HeadlessMatch.h"
#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "engine/core/HeadlessRuntime.h"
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

// Reading and parsing the document, then building every object of the scene
// (the board's 80 field clones included) until the first frame has run.
void BM_BuildMatchSceneFromDocument(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    const auto dir = std::filesystem::temp_directory_path() / "darts-bench-scene";
    std::filesystem::create_directories(dir);
    Engine::RuntimeOptions options;
    options.dataDir = dir.string();
    for (auto _ : state) {
        Engine::HeadlessRuntime rt(options);
        Darts::PendingMatchServices services;
        services.quiet = true;
        Darts::MatchScene scene = Darts::BuildMatchScene(rt, services.Ports());
        rt.Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(scene.board);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BuildMatchSceneFromDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
