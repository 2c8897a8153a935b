/*
 * Turns the script options of a command line into a ScriptRunner and drives that runner in one of
 * two hosts. OpenScriptRunner yields the runner or sets an exit code. AttachToWindow then wraps it
 * around the frames of a window loop, while RunHeadless steps a runtime itself on fixed frames.
 * Both hosts keep the same order: BeforeFrame feeds the script, the frame runs, and AfterFrame
 * follows it.
 */
#include "app/automation/Automation.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>


#include "app/Commands.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/platform/ImageCodec.h"
#include "engine/render/Texture.h"

namespace Darts::App {

std::shared_ptr<AutomationOptions> AddAutomationOptions(CommandOptions& cli) {
    // Held weakly, so the options live only as long as the modes that share them. Once the last
    // holder lets go, the next call registers a new set, even for the same `cli`; a call with
    // another `cli` also starts a new set, which becomes the shared one.
    static std::weak_ptr<AutomationOptions> shared;
    static CommandOptions* owner = nullptr;
    if (auto o = shared.lock(); o && owner == &cli) return o;
    auto o = std::make_shared<AutomationOptions>();
    shared = o;
    owner = &cli;
    cli.Add("--script", o->script, "Play this script of taps, drags, waits and screenshots, then quit");
    cli.AddFlag("--dump-ui", o->dumpUi, "Print the visible widget tree as JSON after the script (or at --at)");
    cli.AddFlag("--headless", o->headless, "Run the script without a window (nothing drawn, no screenshots)");
    cli.AddFlag("--mark-first-frame", o->markFirstFrame, "Print FIRST FRAME once the first frame is on screen");
    return o;
}

std::unique_ptr<ScriptRunner> MakeScriptRunner(const AutomationOptions& o, ScriptRunner::Hooks hooks) {
    if (!o.Active()) return nullptr;
    std::vector<ScriptStep> steps;
    // With --dump-ui alone the list stays empty, and WithDumpUi supplies the wait until `o.at` and
    // the dump itself.
    if (!o.script.empty()) steps = LoadUiScript(o.script);
    return std::make_unique<ScriptRunner>(WithDumpUi(std::move(steps), o.dumpUi, o.at), std::move(hooks));
}

std::unique_ptr<ScriptRunner> OpenScriptRunner(const AutomationOptions& o, bool headless, int& exitCode) {
    std::unique_ptr<ScriptRunner> runner;
    try {
        runner = MakeScriptRunner(o, headless ? HeadlessHooks() : ScriptRunner::Hooks{});
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "darts: %s\n", e.what());
        exitCode = 2;
        return nullptr;
    }
    // A script error has already returned above, so a null runner here means that the options
    // asked for nothing. Without `headless` that null is returned with `exitCode` untouched, which
    // tells it apart from the null of a bad script.
    if (headless && !runner) {
        std::fprintf(stderr, "darts: --headless plays a --script or prints --dump-ui\n");
        exitCode = 2;
    }
    return runner;
}

ScriptRunner::Hooks HeadlessHooks() {
    ScriptRunner::Hooks hooks;
    // Returning true counts the step as done, so AfterFrame moves on and the rest of the script
    // still plays.
    hooks.screenshot = [](const std::string& path, std::string*) {
        Engine::Log::Info("SCREENSHOT PASSED OVER (HEADLESS): " + path);
        return true;
    };
    return hooks;
}

Engine::Rx::Subscription AttachToWindow(Engine::Runtime& runtime, Engine::SceneRenderer& renderer, ScriptRunner& runner,
                                        Engine::WindowLoopOptions& loop) {
    // The callback already in place is copied into the new one and called first; assigning without
    // it would drop that earlier work.
    auto before = loop.beforeFrame;
    loop.beforeFrame = [&runtime, &runner, before](float dt) {
        if (before) before(dt);
        runner.BeforeFrame(runtime, dt);
    };
    runner.SetScreenshot([&runtime, &renderer](const std::string& path, std::string* error) {
        renderer.Device().Finish();
        Engine::Texture shot;
        if (!renderer.Device().ReadPixels(shot)) {
            *error = "the frame cannot be read back";
            return false;
        }
        std::error_code ec;
        const auto parent = std::filesystem::path(path).parent_path();
        // A bare file name has an empty parent and needs no directory. Errors go into `ec` instead
        // of being thrown, and the write below decides whether the step succeeds.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (!runtime.Images().WritePng(shot, path, error)) return false;
        Engine::Log::Info("SCREENSHOT: " + path);
        return true;
    });
    // Added after the renderer's hook, so it runs once the frame is drawn.
    return runtime.AddFrameHook([&runtime, &runner] { runner.AfterFrame(runtime); });
}

void MarkFirstFrame(const AutomationOptions& options, Engine::WindowLoopOptions& loop) {
    if (!options.markFirstFrame) return;
    auto before = loop.beforeFrame;
    // The counter lives in the closure, hence `mutable`. The first call makes it 1, the second
    // makes it 2 and prints, and later calls count past it, so the line appears once. The flush
    // gets it to a reader on a pipe without waiting for the buffer to fill.
    loop.beforeFrame = [before, frames = 0](float dt) mutable {
        if (++frames == 2) {
            std::fputs("FIRST FRAME\n", stdout);
            std::fflush(stdout);
        }
        if (before) before(dt);
    };
}

int RunHeadless(Engine::HeadlessRuntime& runtime, ScriptRunner& runner, bool realTime) {
    constexpr float FRAME = Engine::HeadlessRuntime::DEFAULT_FRAME;
    auto next = std::chrono::steady_clock::now();
    while (!runner.Finished()) {
        runner.BeforeFrame(runtime, FRAME);
        // BeforeFrame may have just ended the script, and then no further frame is stepped.
        if (runner.Finished()) break;
        runtime.Step(FRAME);
        runner.AfterFrame(runtime);
        if (realTime) {
            // Counted from the previous deadline, not from now, so delays do not add up: if the
            // first frame takes 20 ms it does not sleep, and the second has about 13.3 ms left
            // until its deadline at 33.3 ms.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    return Report(runner);
}

int Report(const ScriptRunner& runner) {
    if (runner.ExitCode() != 0) std::fprintf(stderr, "darts: script: %s\n", runner.Error().c_str());
    return runner.ExitCode();
}

}  // namespace Darts::App
