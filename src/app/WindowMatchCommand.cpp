// `darts --match` (the default mode): opens the game window and plays one
// local Bonus Attack match with a random seed, no backend. Drag the dart with
// the mouse (or a finger) and flick it upwards; F2 opens the throw tuning.
//
//   darts --match [--size 540x960] [--match-seed N] [--autoplay]
//                 [--screenshot FILE --at SECONDS]
//
//                 [--script FILE] [--dump-ui] [--headless]
//
// With SDL_VIDEODRIVER=offscreen it runs without a display; with --screenshot
// it steps a fixed 1/60 s per frame and writes the frame at that time. A script
// plays taps and drags into the match; --headless plays it without a window.
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "app/Commands.h"
#include "app/GameWindow.h"
#include "app/automation/Automation.h"
#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "app/visuals/MatchDressing.h"
#include "app/visuals/MatchSurroundings.h"
#include "app/visuals/StageRefit.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WindowLoop.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/PlayerBot.h"
#include "engine/core/Instance.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/Settings.h"
#include "platform/DeviceServices.h"
#include "services/AudioController.h"
#include "services/Localization.h"
#include "services/PendingAudioAndAds.h"
#include "ui/RedBackground.h"
#include "ui/UIHelpers.h"
#include "ui/WidgetLookup.h"
#include "ui/hud/HudAudio.h"
#include "ui/hud/IngameUI.h"
#include "ui/tuning/ThrowParametersKey.h"

namespace {

struct MatchWindowOptions {
    std::string size = "540x960";
    std::int64_t seed = 0;
    bool seedGiven = false;
    bool autoplay = false;
    std::string screenshot;
    double at = 0;
    std::shared_ptr<Darts::App::AutomationOptions> automation;
};

// The match scene with its looks, its HUD and its services, the same with or without a window.
struct PlayableMatch {
    Darts::PendingMatchServices services;
    Darts::HudAudio audio;
    Darts::LoggingVibration vibration;
    Darts::PendingBannerAds banner;
    Engine::Rx::Subscription settingsServices;
    Darts::MatchScene scene;
    Darts::IngameUI* hud = nullptr;
    std::mt19937_64 nextSeeds;
    Engine::Rx::Subscription afterMatch;

    bool Build(Engine::Runtime& runtime, const MatchWindowOptions& o) {
        // The settings push the stored volumes into the audio controller.
        settingsServices = Darts::Settings::SetServices(Engine::Instance<Darts::AudioController>(), &banner);
        if (!Engine::Ui::SpriteAtlases::Load(runtime.GetResources().Directory() + "/atlases", "icons"))
            Engine::Log::Warning("NO ICON ATLAS: the HUD draws plain boxes");
        try {
            const Engine::SceneDocument document = Darts::LoadMatchDocument(runtime);
            scene = Darts::BuildMatchScene(runtime, document, services.Ports(), Darts::Visuals::MakeMatchDressing(document));
            Darts::Visuals::AddMatchSurroundings(runtime.GetScene(), document, *scene.controller);
            hud = &runtime.GetScene().CreateObject("IngameUI").AddComponent<Darts::IngameUI>();
        } catch (const Engine::SceneDocumentError& e) {
            std::fprintf(stderr, "darts: cannot build the match scene: %s\n", e.what());
            return false;
        } catch (const Darts::MissingWidgetError& e) {
            std::fprintf(stderr, "darts: cannot build the match HUD: %s\n", e.what());
            return false;
        }
        Darts::GameController& gc = *scene.controller;
        // The HUD and the sound take over from the stand-ins.
        Darts::MatchPorts ports = services.Ports();
        ports.ui = hud;
        ports.audio = &audio;
        scene.portsBinding = gc.SetPorts(ports);
        hud->controller = &gc;
        hud->audio = &audio;
        hud->vibration = &vibration;
        runtime.GetScene().CreateObject("StageRefit").AddComponent<Darts::Visuals::StageRefit>().stage = scene.stage;
        // F2: the throw tuning panel.
        runtime.GetScene().CreateObject("ThrowParametersKey").AddComponent<Darts::ThrowParametersKey>();

        const std::int64_t seed = o.seedGiven ? o.seed : static_cast<std::int64_t>(std::random_device{}()) << 16 ^
                                                              static_cast<std::int64_t>(std::random_device{}());
        Engine::Log::Info("MATCH SEED: " + std::to_string(seed));
        gc.SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(seed));
        nextSeeds.seed(static_cast<std::uint64_t>(seed));

        if (o.autoplay) {
            auto& bot = runtime.GetScene().CreateObject("PlayerBot").AddComponent<Darts::PlayerBotDriver>();
            bot.controller = &gc;
            bot.seed = static_cast<std::uint32_t>(seed);
        }
        runtime.Frame(1.0f / 60.0f);  // the scene wakes and lays itself out
        gc.BeginMatch();
        // After the report the match goes back to the title, shows the result and the
        // next match begins (until the result windows and menus take this over).
        afterMatch = gc.ScoreReported.Subscribe([this](bool) { NextMatch(); });
        return true;
    }

    void NextMatch() {
        Darts::GameController& gc = *scene.controller;
        const int total = gc.TotalScore.Value();
        gc.SetState(Darts::GameController::State::TITLE);
        hud->RunMessagePresentation(
            Darts::Localization::Format("points", {Darts::UIHelpers::ToCultureString(static_cast<std::int32_t>(total), "N0")}),
            [this] {
                const auto next = static_cast<std::int64_t>(nextSeeds() >> 1);
                Engine::Log::Info("MATCH SEED: " + std::to_string(next));
                scene.controller->SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(next));
                scene.controller->BeginMatch();
            });
    }
};

int RunHeadlessMatchScript(const MatchWindowOptions& o, int width, int height) {
    int rc = 0;
    auto runner = Darts::App::OpenScriptRunner(*o.automation, true, rc);
    if (rc) return rc;
    Engine::RuntimeOptions ro;
    ro.screenWidth = width;
    ro.screenHeight = height;
    Engine::HeadlessRuntime runtime(ro);
    PlayableMatch match;
    if (!match.Build(runtime, o)) return 1;
    return Darts::App::RunHeadless(runtime, *runner);
}

int RunWindowMatch(const MatchWindowOptions& o) {
    int width = 0, height = 0;
    if (!Darts::App::ParseWindowSize(o.size, width, height)) {
        std::fprintf(stderr, "darts: --size wants WIDTHxHEIGHT between 64 and 8192, got \"%s\"\n", o.size.c_str());
        return 2;
    }
    if (o.at < 0) {
        std::fprintf(stderr, "darts: --at wants a time of 0 seconds or more\n");
        return 2;
    }
    if (o.automation->headless) return RunHeadlessMatchScript(o, width, height);
    auto opened = Darts::App::OpenGameWindow(width, height);
    if (!opened) return 1;
    Engine::Runtime& runtime = *opened->runtime;
    auto& device = opened->device;

    // The scene wakes in a frame of its own before the renderer joins: that frame is
    // never shown, so it is not drawn either (the first drawing compiles the shaders).
    PlayableMatch match;
    if (!match.Build(runtime, o)) return 1;
    Engine::SceneRenderer renderer(runtime, *device);

    int rc = 0;
    auto runner = Darts::App::OpenScriptRunner(*o.automation, false, rc);
    if (rc) return rc;
    Engine::WindowLoopOptions lo;
    lo.screenshotPath = o.screenshot;
    lo.screenshotAt = o.at;
    Darts::App::MarkFirstFrame(*o.automation, lo);
    if (!runner) return Engine::RunWindowLoop(runtime, renderer, lo);
    const Engine::Rx::Subscription attached = Darts::App::AttachToWindow(runtime, renderer, *runner, lo);
    const int loop = Engine::RunWindowLoop(runtime, renderer, lo);
    return runner->ExitCode() != 0 ? Darts::App::Report(*runner) : loop;
}

const bool windowMatchRegistered = Darts::App::RegisterCommand(
    {"--match", "Open the game window and play one Bonus Attack match (the default)",
     [](Darts::App::CommandOptions& cli) {
         auto o = std::make_shared<MatchWindowOptions>();
         cli.Add("--size", o->size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)");
         cli.Add("--match-seed", o->seed, "Seed that draws the rules (default: random)", [o] { o->seedGiven = true; });
         cli.AddFlag("--autoplay", o->autoplay, "Let the bot throw the darts");
         cli.Add("--screenshot", o->screenshot, "Write the frame at --at seconds to this PNG and quit");
         o->automation = Darts::App::AddAutomationOptions(cli);
         cli.Add("--at", o->at, "Game time in seconds of the --screenshot frame (or of --dump-ui)");
         return [o] {
             if (o->at > 0 || !o->screenshot.empty()) o->automation->at = static_cast<float>(o->at);
             return RunWindowMatch(*o);
         };
     },
     100});

}  // namespace
