// `darts --headless-demo`: runs the frame loop without a window for a while
// and reports what it did; useful to check a build on a machine without a display.
#include <cstdio>
#include <memory>

#include "app/Commands.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/platform/native/NativePlatform.h"
#include "game/Settings.h"
#include "services/PendingAudioAndAds.h"

namespace {

int RunHeadlessDemo(float seconds) {
    Engine::RuntimeOptions options;
    options.platform = std::make_shared<Engine::Native::NativePlatform>();
    Engine::HeadlessRuntime runtime(options);
    Darts::PendingAudioSettings audio;
    Darts::PendingBannerAds ads;
    const Engine::Rx::Subscription services = Darts::Settings::SetServices(&audio, &ads);
    Darts::Settings::Version();  // loads the settings like the game does at start-up
    Engine::Log::Info("HEADLESS DEMO: version " + Darts::Settings::Version());
    const int frames = runtime.RunFor(seconds);
    std::printf("ran %d frames (%.1f s of game time), version %s\n", frames, runtime.GetClock().time,
                Darts::Settings::Version().c_str());
    return 0;
}

const bool headlessDemoRegistered = Darts::App::RegisterCommand(
    {"--headless-demo", "Run the game loop headless for a few seconds and report",
     [](Darts::App::CommandOptions& cli) {
         auto seconds = std::make_shared<float>(3.0f);
         cli.Add("--seconds", *seconds, "How long the headless demo runs, in seconds of game time");
         return [seconds] { return RunHeadlessDemo(*seconds); };
     },
     -100});

}  // namespace
