// The built-in tournament server as the game starts and stops it: how long the main
// thread is held when the start is asked for (the first frame waits for that only),
// how long until the server answers, and how long stopping it holds up the quit.
//
//   ./build/default/bench/services/services_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <unistd.h>


#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "services/BackendLocator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("darts-embedded-bench-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void WaitReady(Engine::HeadlessRuntime& rt, Darts::EmbeddedBackend& backend) {
    while (!backend.IsSettled()) rt.Step();
}

// Held on the main thread by asking for the server: the first frame waits this long, no more.
void BM_StartRequest(benchmark::State& state) {
    Folder folder;
    Engine::Log::SetConsole(false);  // the built-in server logs through it too
    Engine::RuntimeOptions o;
    o.dataDir = (folder.path / "game").string();
    Engine::HeadlessRuntime rt(o);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto backend = std::make_unique<Darts::EmbeddedBackend>((folder.path / "server").string());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        WaitReady(rt, *backend);
        backend.reset();
    }
}
BENCHMARK(BM_StartRequest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// From asking to a server that answers (off the main thread; sign-in waits for it).
void BM_StartToReady(benchmark::State& state) {
    Folder folder;
    Engine::RuntimeOptions o;
    o.dataDir = (folder.path / "game").string();
    Engine::HeadlessRuntime rt(o);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto backend = std::make_unique<Darts::EmbeddedBackend>((folder.path / "server").string());
        WaitReady(rt, *backend);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        backend.reset();
    }
}
BENCHMARK(BM_StartToReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Stopping a running server: what the quit waits for.
void BM_Stop(benchmark::State& state) {
    Folder folder;
    Engine::RuntimeOptions o;
    o.dataDir = (folder.path / "game").string();
    Engine::HeadlessRuntime rt(o);
    for (auto _ : state) {
        auto backend = std::make_unique<Darts::EmbeddedBackend>((folder.path / "server").string());
        WaitReady(rt, *backend);
        const auto t0 = Clock::now();
        backend.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_Stop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
