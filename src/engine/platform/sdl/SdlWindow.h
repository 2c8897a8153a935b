#pragma once
// The desktop stand-in for a phone screen: an SDL window with a GL 3.3 core
// context (GLES 3.0 where desktop GL is missing), whose mouse and finger
// events become the engine's one touch and whose keys and typed text (SDL's
// text input, on by default on a desktop) go to the engine's input. `SDL_VIDEODRIVER=offscreen` gives the
// same without a display (Mesa llvmpipe), for tests and screenshots.
#include <memory>
#include <string>

#include "engine/platform/Window.h"

namespace Engine::Sdl {

class SdlWindow : public Window, public GlContext {
public:
    // Null with `error` set when there is no display (unless offscreen was
    // asked for) or no window or GL context can be made. Main thread only.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error = nullptr);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool PumpEvents(Input& input, Screen& screen) override;
    glm::ivec2 DrawableSize() const override;
    glm::vec2 PixelScale() const override;
    void SetSize(int width, int height) override;
    Rect SafeArea() const override;
    bool IsOffscreen() const override { return offscreen_; }
    GlContext& Gl() override { return *this; }

    void Present() override;
    void SetVSync(bool on) override;

private:
    // The one-finger rule: the first finger down owns the touch until it lifts;
    // the mouse acts as a finger while no real finger is down.
    struct Pointer {
        bool fingerActive = false;
        long long fingerId = 0;
        bool mouseDown = false;
    };

    SdlWindow() = default;
    // Window units (origin top-left) to drawable pixels (origin bottom-left).
    glm::vec2 ToPixels(float windowX, float windowY) const;

    void* window_ = nullptr;   // SDL_Window, owned
    void* context_ = nullptr;  // SDL_GLContext, owned
    bool offscreen_ = false;
    Pointer pointer_;
};

}  // namespace Engine::Sdl
