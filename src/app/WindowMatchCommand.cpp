// `darts --match` (the default mode): opens the game window and plays one
// local Bonus Attack match with a random seed, no backend. Drag the dart with
// the mouse (or a finger) and flick it upwards.
//
//   darts --match [--size 540x960] [--match-seed N] [--autoplay]
//                 [--screenshot FILE --at SECONDS]
//
// With SDL_VIDEODRIVER=offscreen it runs without a display; with --screenshot
// it steps a fixed 1/60 s per frame and writes the frame at that time.
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "app/Commands.h"
#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "app/visuals/MatchDressing.h"
#include "app/visuals/MatchSurroundings.h"
#include "app/visuals/StageRefit.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WindowLoop.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/PlayerBot.h"
#include "engine/core/Instance.h"
#include "engine/resources/Resources.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/Settings.h"
#include "platform/DeviceServices.h"
#include "services/AudioController.h"
#include "services/Localization.h"
#include "services/PendingAudioAndAds.h"
#include "ui/RedBackground.h"
#include "ui/hud/HudAudio.h"
#include "ui/hud/HudDocument.h"
#include "ui/hud/IngameUI.h"

namespace {

struct MatchWindowOptions {
    std::string size = "540x960";
    std::int64_t seed = 0;
    bool seedGiven = false;
    bool autoplay = false;
    std::string screenshot;
    double at = 0;
};

bool ParseSize(const std::string& text, int& w, int& h) {
    char x = 0;
    return std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w >= 64 && h >= 64 &&
           w <= 8192 && h <= 8192;
}

int RunWindowMatch(const MatchWindowOptions& o) {
    int width = 0, height = 0;
    if (!ParseSize(o.size, width, height)) {
        std::fprintf(stderr, "darts: --size wants WIDTHxHEIGHT between 64 and 8192, got \"%s\"\n", o.size.c_str());
        return 2;
    }
    if (!o.screenshot.empty() && o.at < 0) {
        std::fprintf(stderr, "darts: --at wants a time of 0 seconds or more\n");
        return 2;
    }
    Engine::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    std::string error;
    auto window = Engine::Sdl::SdlWindow::Open(wo, &error);
    if (!window) {
        std::fprintf(stderr, "darts: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
    const glm::ivec2 drawable = window->DrawableSize();
    Engine::RuntimeOptions ro;
    ro.screenWidth = drawable.x;
    ro.screenHeight = drawable.y;
    ro.platform = std::make_shared<Engine::Sdl::SdlPlatform>();
    Engine::Runtime runtime(ro);
    runtime.AttachWindow(std::move(window));

    std::unique_ptr<Engine::Gl::GlRenderDevice> device;
    try {
        device = std::make_unique<Engine::Gl::GlRenderDevice>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "darts: cannot draw: %s\n", e.what());
        return 1;
    }
    Engine::Log::Info("RENDERER: " + Engine::Gl::GlRenderDevice::Describe());
    Engine::SceneRenderer renderer(runtime, *device);

    // The sound card; without one the game plays on silently.
    std::string audioError;
    if (!runtime.OpenSoundDevice(audioError)) Engine::Log::Warning("NO SOUND: " + audioError);
    Darts::AudioController* audioController = Engine::Instance<Darts::AudioController>();
    Darts::PendingBannerAds banner;
    const Engine::Rx::Subscription settingsServices = Darts::Settings::SetServices(audioController, &banner);

    // The game's icons for the HUD.
    if (!Engine::Ui::SpriteAtlases::Load(runtime.GetResources().Directory() + "/atlases", "icons"))
        Engine::Log::Warning("NO ICON ATLAS: the HUD draws plain boxes");

    Darts::PendingMatchServices services;
    Darts::HudAudio audio;
    Darts::LoggingVibration vibration;
    Darts::MatchScene scene;
    Darts::IngameUI* hud = nullptr;
    try {
        const Engine::SceneDocument document = Darts::LoadMatchDocument(runtime);
        scene = Darts::BuildMatchScene(runtime, document, services.Ports(), Darts::Visuals::MakeMatchDressing(document));
        Darts::Visuals::AddMatchSurroundings(runtime.GetScene(), document, *scene.controller);
        hud = &runtime.GetScene().CreateObject("IngameUI").AddComponent<Darts::IngameUI>();
    } catch (const Engine::SceneDocumentError& e) {
        std::fprintf(stderr, "darts: cannot build the match scene: %s\n", e.what());
        return 1;
    } catch (const Darts::HudDocumentError& e) {
        std::fprintf(stderr, "darts: cannot build the match HUD: %s\n", e.what());
        return 1;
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

    const std::int64_t seed = o.seedGiven ? o.seed : static_cast<std::int64_t>(std::random_device{}()) << 16 ^
                                                          static_cast<std::int64_t>(std::random_device{}());
    Engine::Log::Info("MATCH SEED: " + std::to_string(seed));
    gc.SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(seed));

    if (o.autoplay) {
        auto& bot = runtime.GetScene().CreateObject("PlayerBot").AddComponent<Darts::PlayerBotDriver>();
        bot.controller = &gc;
        bot.seed = static_cast<std::uint32_t>(seed);
    }

    runtime.Frame(1.0f / 60.0f);  // the scene wakes and lays itself out
    gc.BeginMatch();
    // After the report the match goes back to the title, shows the result and the
    // next match begins (until the result windows and menus take this over).
    std::mt19937_64 nextSeeds(static_cast<std::uint64_t>(seed));
    const Engine::Rx::Subscription afterMatch = gc.ScoreReported.Subscribe([&](bool) {
        const int total = gc.TotalScore.Value();
        gc.SetState(Darts::GameController::State::TITLE);
        hud->RunMessagePresentation(Darts::Localization::Format("points", {std::to_string(total)}), [&] {
            const auto next = static_cast<std::int64_t>(nextSeeds() >> 1);
            Engine::Log::Info("MATCH SEED: " + std::to_string(next));
            gc.SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(next));
            gc.BeginMatch();
        });
    });

    Engine::WindowLoopOptions lo;
    lo.screenshotPath = o.screenshot;
    lo.screenshotAt = o.at;
    return Engine::RunWindowLoop(runtime, renderer, lo);
}

const bool registered = Darts::App::RegisterCommand(
    {"--match", "Open the game window and play one Bonus Attack match (the default)",
     [](Darts::App::CommandOptions& cli) {
         auto o = std::make_shared<MatchWindowOptions>();
         cli.Add("--size", o->size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)");
         cli.Add("--match-seed", o->seed, "Seed that draws the rules (default: random)", [o] { o->seedGiven = true; });
         cli.AddFlag("--autoplay", o->autoplay, "Let the bot throw the darts");
         cli.Add("--screenshot", o->screenshot, "Write the frame at --at seconds to this PNG and quit");
         cli.Add("--at", o->at, "Game time in seconds of the --screenshot frame");
         return [o] { return RunWindowMatch(*o); };
     },
     100});

}  // namespace
