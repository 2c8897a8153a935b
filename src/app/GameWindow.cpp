/*
 * Checks the size text, then builds window, runtime and GL device in that order, each step needing
 * the one before. A failed window or device prints its reason and yields nullopt.
 */
#include "app/GameWindow.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace Darts::App {

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    char x = 0;
    // "540x960" scans as 540, 'x', 960. "540*960" also gives three values but fails the separator
    // test.
    return std::sscanf(text.c_str(), "%d%c%d", &width, &x, &height) == 3 && (x == 'x' || x == 'X') && width >= 64 &&
           height >= 64 && width <= 8192 && height <= 8192;
}

std::optional<GameWindow> OpenGameWindow(int width, int height) {
    Engine::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    std::string error;
    auto window = Engine::Sdl::SdlWindow::Open(wo, &error);
    if (!window) {
        std::fprintf(stderr, "darts: cannot open the game window: %s\n", error.c_str());
        return std::nullopt;
    }
    // The runtime gets the drawable size in pixels, which can differ from the requested size on
    // high-density displays.
    const glm::ivec2 drawable = window->DrawableSize();
    Engine::RuntimeOptions ro;
    ro.screenWidth = drawable.x;
    ro.screenHeight = drawable.y;
    ro.platform = std::make_shared<Engine::Sdl::SdlPlatform>();
    GameWindow out;
    out.runtime = std::make_unique<Engine::Runtime>(ro);
    // The runtime owns the window from here on, so the early return below releases both.
    out.runtime->AttachWindow(std::move(window));
    try {
        out.device = std::make_unique<Engine::Gl::GlRenderDevice>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "darts: cannot draw: %s\n", e.what());
        return std::nullopt;
    }
    Engine::Log::Info("RENDERER: " + Engine::Gl::GlRenderDevice::Describe());
    std::string audioError;
    if (!out.runtime->OpenSoundDevice(audioError)) Engine::Log::Warning("NO SOUND: " + audioError);
    return out;
}

}  // namespace Darts::App
