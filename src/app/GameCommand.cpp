// `darts` (the default mode): the game as a player starts it. The title, the consent
// window on a first start, the start screen while the player signs in to the built-in
// server (or --backend URL); a tap enters the first open tournament and plays its match.
//
//   darts [--size 540x960] [--backend URL [--backend-ca FILE]] [--autoplay]
//         [--script FILE] [--dump-ui [--at SECONDS]] [--headless] [--mark-first-frame]
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Commands.h"
#include "app/automation/Automation.h"
#include "app/game/GameAssembly.h"
#include "app/GameWindow.h"
#include "app/game/WindowPresenters.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WindowLoop.h"
#include "engine/platform/native/NativePlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/render/gl/Shaders.h"
#include "platform/ScriptedPresenters.h"

namespace {

struct GameCommandOptions {
    std::string size = "540x960";
    std::string backendUrl, caFile;
    bool autoplay = false;
    double at = -1;
    std::shared_ptr<Darts::App::AutomationOptions> automation;
};

Darts::GameOptions Options(const GameCommandOptions& o, Engine::Runtime& runtime) {
    Darts::GameOptions g;
    g.dataDir = runtime.App().PersistentDataPath();
    g.backendUrl = o.backendUrl;
    g.caFile = o.caFile;
    g.autoplay = o.autoplay;
    return g;
}

// Headless: the sandbox windows answer as scripted (no ad is watched to the end early,
// purchases are declined, account choice cancelled), nothing is drawn.
int RunHeadlessGame(const GameCommandOptions& o, int width, int height) {
    int rc = 0;
    auto runner = Darts::App::OpenScriptRunner(*o.automation, true, rc);
    if (rc) return rc;
    Engine::RuntimeOptions ro;
    ro.screenWidth = width;
    ro.screenHeight = height;
    ro.platform = std::make_shared<Engine::Native::NativePlatform>();  // a real network and store
    Engine::HeadlessRuntime runtime(ro);
    Darts::ScriptedAccountChooser accounts;
    Darts::ScriptedPurchaseConfirmer purchases;
    purchases.buy = false;
    Darts::ScriptedAdPresenter ads;
    Darts::ScriptedRatingPresenter rating;
    Darts::GameAssembly game(runtime, Options(o, runtime), {&accounts, &purchases, &ads, &rating});
    runtime.Step();
    game.Start();
    rc = Darts::App::RunHeadless(runtime, *runner, true);
    runtime.Quit();
    return rc;
}

int RunGame(const GameCommandOptions& o) {
    int width = 0, height = 0;
    if (!Darts::App::ParseWindowSize(o.size, width, height)) {
        std::fprintf(stderr, "darts: --size wants WIDTHxHEIGHT between 64 and 8192, got \"%s\"\n", o.size.c_str());
        return 2;
    }
    try {
        if (o.automation->headless) return RunHeadlessGame(o, width, height);

        int rc = 0;
        auto runner = Darts::App::OpenScriptRunner(*o.automation, false, rc);
        if (rc) return rc;
        auto opened = Darts::App::OpenGameWindow(width, height);
        if (!opened) return 1;
        Engine::Runtime& runtime = *opened->runtime;
        auto& device = opened->device;

        Darts::WindowPresenters presenters;
        Darts::GameAssembly game(runtime, Options(o, runtime), presenters.All());
        // The scene wakes in a frame of its own, not drawn: nobody sees it.
        runtime.Frame(1.0f / 60.0f);
        Engine::SceneRenderer renderer(runtime, *device);

        Engine::WindowLoopOptions lo;
        // Once the title is on screen: the match scene, the server and the sign-in on the
        // next frame, the mesh programs on the one after (a board drawn sooner would
        // build them itself).
        lo.beforeFrame = [&game, &device, frames = 0](float) mutable {
            ++frames;
            if (frames == 2) game.Start();
            if (frames == 3)
                for (std::string_view shader : Engine::Gl::MeshShaderNames()) device->PrepareShader(std::string(shader));
        };
        Darts::App::MarkFirstFrame(*o.automation, lo);
        if (!runner) {
            const int loop = Engine::RunWindowLoop(runtime, renderer, lo);
            runtime.Quit();
            return loop;
        }
        const Engine::Rx::Subscription attached = Darts::App::AttachToWindow(runtime, renderer, *runner, lo);
        const int loop = Engine::RunWindowLoop(runtime, renderer, lo);
        runtime.Quit();
        return runner->ExitCode() != 0 ? Darts::App::Report(*runner) : loop;
    } catch (const Engine::SceneDocumentError& e) {
        std::fprintf(stderr, "darts: cannot build the game's scene: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "darts: %s\n", e.what());
        return 1;
    }
}

const bool gameRegistered = Darts::App::RegisterCommand(
    {"--game", "Open the game: title, consent, start screen, sign-in and tournament matches (the default)",
     [](Darts::App::CommandOptions& cli) {
         auto o = std::make_shared<GameCommandOptions>();
         o->automation = Darts::App::AddAutomationOptions(cli);
         // --size, --autoplay, --at and --backend belong to the other modes too: read by name.
         return [o, &cli] {
             if (auto v = cli.GivenText("--size")) o->size = *v;
             if (auto v = cli.GivenText("--backend")) o->backendUrl = *v;
             if (auto v = cli.GivenText("--backend-ca")) o->caFile = *v;
             o->autoplay = cli.GivenText("--autoplay").has_value();
             if (auto v = cli.GivenText("--at")) {
                 try {
                     o->automation->at = std::stof(*v);
                 } catch (const std::exception&) {
                     std::fprintf(stderr, "darts: --at wants seconds, got \"%s\"\n", v->c_str());
                     return 2;
                 }
             }
             return RunGame(*o);
         };
     },
     200});

}  // namespace
