#pragma once
// The device's screen as the engine sees it: a surface to draw on with a GL
// context, and the touches and size changes that arrive for it. The desktop
// window, a browser canvas and a phone's screen each implement it.
#include <string>

#include <glm/glm.hpp>

#include "engine/math/Rect.h"

namespace Engine {

class Input;
class Screen;

struct WindowOptions {
    std::string title = "Zephrin Darts";
    int width = 540;  // window units (pixels on a normal-density display); portrait 9:16 like a phone
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    int msaaSamples = 4;  // 0 = no multisampling
};

// The GL 3.3 core (or GLES 3.0 / WebGL 2) context the renderer draws with.
// Current on the main thread from creation on; every call is main-thread only.
class GlContext {
public:
    virtual ~GlContext() = default;
    // Shows the frame drawn since the last call.
    virtual void Present() = 0;
    // Waits for the display between frames (true) or not.
    virtual void SetVSync(bool on) = 0;
};

// All calls on the main thread.
class Window {
public:
    virtual ~Window() = default;

    // Drains the pending events: touches go to `input` in drawable pixels with
    // the origin at the bottom-left, key presses and typed text to `input` as
    // well, size and safe-area changes go to `screen`.
    // False once the window was asked to close.
    virtual bool PumpEvents(Input& input, Screen& screen) = 0;
    // Size of the drawing surface in pixels.
    virtual glm::ivec2 DrawableSize() const = 0;
    // Pixels per window unit (2 on a high-density display).
    virtual glm::vec2 PixelScale() const = 0;
    // Resizes in window units.
    virtual void SetSize(int width, int height) = 0;
    // The part of the drawable that no notch or rounded corner covers, in pixels, origin bottom-left.
    virtual Rect SafeArea() const = 0;
    // True when nothing is shown (an offscreen driver); frames then need not wait for a display.
    virtual bool IsOffscreen() const = 0;
    // The window's GL context; owned by the window, lives as long as it.
    virtual GlContext& Gl() = 0;
};

}  // namespace Engine
