#pragma once
// The desktop stand-in for a phone screen: an SDL window with a GL 3.3 core
// context (GLES 3.0 where desktop GL is missing), whose mouse and finger
// events become the engine's one touch. `SDL_VIDEODRIVER=offscreen` gives the
// same without a display (Mesa llvmpipe), for tests and screenshots.
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace Engine {

class Input;
class Screen;

struct WindowOptions {
    std::string title = "Zephrin Darts";
    int width = 540;  // portrait 9:16, like a phone
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    int msaaSamples = 4;  // 0 = no multisampling
};

class Window {
public:
    // Null with `error` set when no window or GL context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains the event queue: touches go to `input` in drawable pixels with the
    // origin at the bottom-left; size changes go to `screen`. False once the
    // window was asked to close.
    bool PumpEvents(Input& input, Screen& screen);
    void Present();
    glm::ivec2 DrawableSize() const;
    // Pixels per window unit (2 on a high-density display).
    glm::vec2 PixelScale() const;
    void SetSize(int width, int height);
    bool IsOffscreen() const { return offscreen_; }

private:
    // The one-finger rule: the first finger down owns the touch until it lifts;
    // the mouse acts as a finger while no real finger is down.
    struct Pointer {
        bool fingerActive = false;
        long long fingerId = 0;
        bool mouseDown = false;
    };

    Window() = default;
    glm::vec2 ToPixels(float windowX, float windowY) const;

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    bool offscreen_ = false;
    Pointer pointer_;
};

}  // namespace Engine
