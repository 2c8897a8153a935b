/*
 * Decides from the environment and SDL's driver name whether a player could see the window.
 * SdlWindow::Open asks twice: with an empty driver name before SDL starts, then with the driver
 * SDL chose.
 */
#include "engine/platform/sdl/DisplayCheck.h"

namespace Engine::Sdl {

namespace {
const char* const HOW_TO_RUN_OFFSCREEN =
    "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
    "to run without one, start the game with SDL_VIDEODRIVER=offscreen";

bool Invisible(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }
}  // namespace

std::optional<std::string> FindDisplayProblem(const DisplayEnvironment& env, const std::string& chosenDriver) {
    // A driver asked for by name is the player's choice, offscreen included.
    if (!env.videoDriver.empty()) return std::nullopt;
    if (env.display.empty() && env.waylandDisplay.empty()) return std::string(HOW_TO_RUN_OFFSCREEN);
    // With DISPLAY set to ":0" and SDL running "dummy", this reports the fallback; an empty name
    // passes.
    if (Invisible(chosenDriver))
        return "the display refused the window (SDL fell back to \"" + chosenDriver +
               "\"); to run without a display, start the game with SDL_VIDEODRIVER=offscreen";
    return std::nullopt;
}

}  // namespace Engine::Sdl
