#pragma once
// Whether the desktop game can show its window. Without X or Wayland SDL
// would fall back to an invisible driver and the game would play unseen, so
// the game stops with a message instead, unless offscreen was asked for.
#include <optional>
#include <string>

namespace Engine::Sdl {

struct DisplayEnvironment {
    std::string display;         // $DISPLAY
    std::string waylandDisplay;  // $WAYLAND_DISPLAY
    std::string videoDriver;     // $SDL_VIDEODRIVER: a driver asked for by name
};

// The message to show, or nullopt when the window can be opened.
// `chosenDriver`: the driver SDL started with ("x11", "offscreen", ...), empty before it started.
std::optional<std::string> FindDisplayProblem(const DisplayEnvironment& env, const std::string& chosenDriver);

}  // namespace Engine::Sdl
