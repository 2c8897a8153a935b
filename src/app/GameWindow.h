#pragma once
// The desktop window the game and the window match play in: the SDL window, a
// runtime on the SDL platform with that window, the sound card and the GL device.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/render/gl/GlRenderDevice.h"

namespace Darts::App {

struct GameWindow {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::Gl::GlRenderDevice> device;  // declared last: let go before the window's context
};

// `width` x `height` in pixels. Without a sound card the game plays on silently (logged);
// without a window or GL it prints why and gives nothing.
std::optional<GameWindow> OpenGameWindow(int width, int height);

// "WIDTHxHEIGHT" in pixels, each side 64..8192, as --size gives it; false leaves a bad text unread.
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace Darts::App
