// Cost of drawing the match at 540 x 960: the bot plays while every frame is
// built on the CPU and drawn with GL offscreen (Mesa llvmpipe under
// SDL_VIDEODRIVER=offscreen), or counted by the null device.
//
//   SDL_VIDEODRIVER=offscreen ./build/default/bench/render/render_bench
//
// Counters per frame: build_ms (scene to render frame), submit_ms (GL calls
// issued), frame_ms (the whole frame until the GPU has finished it),
// draw_calls and triangles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "app/visuals/MatchDressing.h"
#include "app/visuals/MatchSurroundings.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/PlayerBot.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// A match in progress with the bot throwing, drawn by `device`.
struct Match {
    Engine::HeadlessRuntime rt;
    Darts::PendingMatchServices services;
    Tandrel::Tournaments::RandomGenerator random{1};
    std::unique_ptr<Engine::SceneRenderer> renderer;

    Match(int w, int h, Engine::RenderDevice& device) : rt(Options(w, h)) {
        services.quiet = true;
        renderer = std::make_unique<Engine::SceneRenderer>(rt, device);
        const auto document = Darts::LoadMatchDocument(rt);
        auto scene = Darts::BuildMatchScene(rt, document, services.Ports(), Darts::Visuals::MakeMatchDressing(document));
        services.Attach(*scene.controller);
        Darts::Visuals::AddMatchSurroundings(rt.GetScene(), document, *scene.controller);
        scene.controller->SetRuleGenerator(random);
        auto& bot = rt.GetScene().CreateObject("PlayerBot").AddComponent<Darts::PlayerBotDriver>();
        bot.controller = scene.controller;
        rt.Step(FRAME);
        scene.controller->BeginMatch();
        rt.RunFor(9.0f, FRAME);  // into the second round: darts on the board, one on its way
    }
    static Engine::RuntimeOptions Options(int w, int h) {
        Engine::RuntimeOptions o;
        o.dataDir = "/tmp/darts-render-bench";
        o.screenWidth = w;
        o.screenHeight = h;
        return o;
    }
};

void Report(benchmark::State& state, double build, double submit, double frame, double calls, double tris) {
    const double n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = build / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["frame_ms"] = frame / n;
    state.counters["draw_calls"] = calls / n;
    state.counters["triangles"] = tris / n;
}

void BM_MatchFrameGl(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = Engine::Sdl::SdlWindow::Open({}, &error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    Engine::Gl::GlRenderDevice device;
    state.SetLabel(Engine::Gl::GlRenderDevice::Describe());
    Match match(window->DrawableSize().x, window->DrawableSize().y, device);
    double build = 0, submit = 0, frame = 0, calls = 0, tris = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        match.rt.Step(FRAME);
        device.Finish();
        frame += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        build += match.renderer->LastBuildMs();
        submit += match.renderer->LastSubmitMs();
        calls += device.LastStats().drawCalls;
        tris += device.LastStats().triangles;
        window->Present();
    }
    Report(state, build, submit, frame, calls, tris);
}
// 600 frames: ten seconds of the match, the same stretch for both benchmarks.
BENCHMARK(BM_MatchFrameGl)->Unit(benchmark::kMillisecond)->Iterations(600);

// The same frames without a GPU: game update plus building the render frame.
void BM_MatchFrameHeadless(benchmark::State& state) {
    Engine::Log::SetConsole(false);
    Engine::NullRenderDevice device;
    Match match(540, 960, device);
    double build = 0, submit = 0, frame = 0, calls = 0, tris = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        match.rt.Step(FRAME);
        frame += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        build += match.renderer->LastBuildMs();
        submit += match.renderer->LastSubmitMs();
        calls += device.LastStats().drawCalls;
        tris += device.LastStats().triangles;
    }
    Report(state, build, submit, frame, calls, tris);
}
BENCHMARK(BM_MatchFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
