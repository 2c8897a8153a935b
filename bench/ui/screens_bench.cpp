// What the game's screens cost on the headless runtime: building the UI root
// from its documents, opening and closing a window from its template, and a
// frame (layout and ticks) with the settings window open over the start screen.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "game/Settings.h"
#include "ui/UIController.h"
#include "ui/UIDocuments.h"

namespace {

Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions o;
    o.dataDir = (std::filesystem::temp_directory_path() / "darts-screens-bench").string();
    return o;
}

struct Game {
    Engine::HeadlessRuntime rt{Options()};
    Darts::UIController* ui = nullptr;
    Game() {
        Engine::Log::SetConsole(false);
        Engine::Instance<Darts::Settings>();
        Darts::BuildUIRoot(rt);
        rt.Step();
        ui = Engine::ExistingInstance<Darts::UIController>();
        ui->SetStateImmediately(Darts::UIController::State::START_SCREEN);
        rt.Step();
    }
};

void BM_BuildUIRoot(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        benchmark::DoNotOptimize(game.ui);
    }
}
BENCHMARK(BM_BuildUIRoot)->Unit(benchmark::kMillisecond);

void BM_OpenSettingsWindow(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game.ui->ShowModal("Settings", [](int) {}));
        state.PauseTiming();
        game.ui->HideAllModals();
        game.rt.RunFor(0.25f);  // faded out and destroyed
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSettingsWindow)->Unit(benchmark::kMicrosecond);

void BM_FrameWithSettingsOpen(benchmark::State& state) {
    Game game;
    game.ui->ShowModal("Settings", [](int) {});
    game.rt.RunFor(0.3f);
    for (auto _ : state) game.rt.Step();
}
BENCHMARK(BM_FrameWithSettingsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
