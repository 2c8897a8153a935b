// The match HUD's cost per frame while its pop-ups run: a dart's points rising
// and turning into the bonus, the too-slow blink, the perfect-round wave and
// the clock. "Frame" is a whole headless match frame with the HUD minus the
// same frame without it; "Draw" lays out and batches the HUD's widgets as the
// window does each frame. The goal is at most 0.2 ms of CPU for both together.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/render/Font.h"
#include "engine/render/QuadBatcher.h"
#include "game/Settings.h"
#include "ui/hud/IngameUI.h"

namespace {

constexpr float DT = 1.0f / 60.0f;

struct SilentAudio : Darts::IHudAudio {
    int PlaySoundEffect(const std::string&, bool) override { return 0; }
    void StopSound(int, float) override {}
    void MuteMusic(bool, float) override {}
    void FadeOutMusic() override {}
};

struct HudMatch {
    SilentAudio audio;
    Darts::PendingMatchServices services;
    Engine::HeadlessRuntime rt;
    Darts::MatchScene scene;
    Darts::IngameUI* hud = nullptr;

    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions o;
        o.dataDir = (std::filesystem::temp_directory_path() / "darts-hud-bench").string();
        std::filesystem::create_directories(o.dataDir);
        return o;
    }
    explicit HudMatch(bool withHud) : rt(Options()) {
        Engine::Log::SetConsole(false);
        services.quiet = true;
        Darts::MatchPorts ports = services.Ports();
        if (withHud) {
            hud = &rt.GetScene().CreateObject("IngameUI").AddComponent<Darts::IngameUI>();
            hud->audio = &audio;
            ports.ui = hud;
        }
        scene = Darts::BuildMatchScene(rt, ports);
        if (hud) hud->controller = scene.controller;
        if (!withHud) services.Attach(*scene.controller);
        rt.Step(DT);
        Darts::Settings::EndSession();
        scene.controller->SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(76));
        scene.controller->BeginMatch();
        rt.RunUntil([&] { return scene.controller->CurrentState.Value() == Darts::GameController::State::AIM; }, 10, DT);
    }
    // Keeps every pop-up going.
    void Feed(int frame) {
        if (!hud) return;
        if (frame % 90 == 0)
            hud->ShowDartScore(scene.board->transform().Position(), {5, Darts::BoardTarget::MULTIPLY_3, 0, 60}, 150);
        if (frame % 100 == 0) hud->ShowTooSlowHint();
        if (!hud->Perfect().IsActive()) hud->Perfect().Show(true, [](bool) {});
    }
};

void BM_MatchFrame(benchmark::State& state) {
    HudMatch match(state.range(0) != 0);
    int frame = 0;
    for (auto _ : state) {
        match.Feed(frame++);
        match.rt.Step(DT);
    }
}
BENCHMARK(BM_MatchFrame)->Arg(0)->Arg(1)->ArgName("hud")->Unit(benchmark::kMicrosecond);

void BM_HudDraw(benchmark::State& state) {
    HudMatch match(true);
    if (!match.rt.GetFonts().Get("text") || !match.rt.GetFonts().Get("display")) {
        state.SkipWithError("fonts not installed");
        return;
    }
    Engine::QuadBatcher batch;
    auto* canvas = match.hud->gameObject().GetComponent<Engine::Ui::UiCanvas>();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        match.Feed(frame++);
        match.rt.Step(DT);
        state.ResumeTiming();
        batch.Clear();
        canvas->GetCanvas().Layout(1080, 1920, {0, 0, 1080, 1920});
        canvas->GetCanvas().Draw(batch);
        benchmark::DoNotOptimize(batch.Vertices().data());
    }
    state.counters["draw_calls"] = static_cast<double>(batch.Batches().size());
}
BENCHMARK(BM_HudDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
