// Zephrin Darts: the game's entry point.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Zephrin Darts"};
    float seconds = 3.0f;
    app.add_option("--seconds", seconds, "How long the headless run lasts");
    CLI11_PARSE(app, argc, argv);

    Engine::HeadlessRuntime runtime;
    Engine::Log::Info("Zephrin Darts: headless run (the window comes with the 3D board)");
    const int frames = runtime.RunFor(seconds);
    std::printf("ran %d frames (%.1f s of game time)\n", frames, runtime.GetClock().time);
    return 0;
}
