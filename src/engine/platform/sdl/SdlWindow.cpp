/*
 * Opens the SDL window with its OpenGL context and feeds the system's events to the engine. Open
 * checks the display, starts SDL video, then tries window and context settings until one works.
 * PumpEvents translates mouse, touch and keyboard events into Input's queue and afterwards brings
 * Screen up to date with the window. Positions reach Input in drawable pixels counted from the
 * bottom left, while SDL counts from the top left. Mouse and touch share one pointer state, so the
 * engine sees a single pointer at a time.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <SDL.h>

#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/DisplayCheck.h"

namespace Engine::Sdl {

namespace {
SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

// An unset variable and an empty one both give "", which FindDisplayProblem treats as not set.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The keys the engine knows; every other key is left to the operating system.
std::optional<Key> ToKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        // Android's back button acts as Escape.
        case SDLK_AC_BACK: return Key::ESCAPE;
        case SDLK_F2: return Key::F2;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return Key::RETURN;
        case SDLK_BACKSPACE: return Key::BACKSPACE;
        case SDLK_TAB: return Key::TAB;
        case SDLK_LEFT: return Key::LEFT;
        case SDLK_RIGHT: return Key::RIGHT;
        case SDLK_UP: return Key::UP;
        case SDLK_DOWN: return Key::DOWN;
        case SDLK_DELETE: return Key::DELETE;
        case SDLK_HOME: return Key::HOME;
        case SDLK_END: return Key::END;
        default: return std::nullopt;
    }
}

// Asks for OpenGL 3.3 core or OpenGL ES 3.0. SDL reads these attributes when the context is
// created, and they persist, so each try sets all three again.
bool TryContext(SDL_Window* w, bool gles, int samples, SDL_GLContext& out) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    (void)samples;
    out = SDL_GL_CreateContext(w);
    return out != nullptr;
}
}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<SdlWindow> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    const DisplayEnvironment env{Env("DISPLAY"), Env("WAYLAND_DISPLAY"), Env("SDL_VIDEODRIVER")};
    // Checked before SDL starts, so a missing display is reported without starting any driver.
    if (auto problem = FindDisplayProblem(env, "")) {
        if (error) *error = *problem;
        return nullptr;
    }
    // A touch must not also arrive as a mouse click, nor a click as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("video init failed");
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL quietly falls back to an invisible driver when the display refuses it.
    if (auto problem = FindDisplayProblem(env, driver ? driver : "")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (error) *error = *problem;
        return nullptr;
    }
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;

    // These attributes have to be set before SDL_CreateWindow, which picks the window's pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (offscreen) flags |= SDL_WINDOW_HIDDEN;

    SDL_Window* w = nullptr;
    SDL_GLContext ctx = nullptr;
    // Multisampling first; some drivers refuse it, then without.
    for (int samples : {options.msaaSamples, 0}) {
        // The sample count is part of the pixel format fixed at creation, so each pass makes a new
        // window. With msaaSamples 4 the order is: 4 samples core, 4 samples ES, then none with
        // core, none with ES.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
        if (!w) continue;
        if (TryContext(w, false, samples, ctx) || TryContext(w, true, samples, ctx)) break;
        SDL_DestroyWindow(w);
        w = nullptr;
        // If no multisampling was asked for, the second pass would only repeat this one.
        if (samples == 0) break;
    }
    if (!w) return fail("no window with a GL 3.3 core or GLES 3.0 context");
    SDL_GL_MakeCurrent(w, ctx);
    // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent.
    // Offscreen runs do not wait for a display refresh.
    SDL_GL_SetSwapInterval(options.vsync && !offscreen ? 1 : 0);

    std::unique_ptr<SdlWindow> win(new SdlWindow());
    win->window_ = w;
    win->context_ = ctx;
    win->offscreen_ = offscreen;
    return win;
}

// Released in reverse order of creation: the context, its window, then the subsystems.
SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(AsWindow(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(AsWindow(window_), &w, &h);
    return {w, h};
}

// Drawable pixels per window unit, which differ on high-density displays: a window 1280 wide with
// a 2560 pixel drawable gives 2. A window size of zero gives 1 instead of a division by zero.
glm::vec2 SdlWindow::PixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(AsWindow(window_), &w, &h);
    const glm::ivec2 d = DrawableSize();
    return {w > 0 ? static_cast<float>(d.x) / w : 1.0f, h > 0 ? static_cast<float>(d.y) / h : 1.0f};
}

void SdlWindow::SetSize(int width, int height) { SDL_SetWindowSize(AsWindow(window_), width, height); }

// Scales and flips y. In an 800x600 window with a 1600x1200 drawable, (100, 50) becomes (200,
// 1100).
glm::vec2 SdlWindow::ToPixels(float x, float y) const {
    const glm::vec2 s = PixelScale();
    const glm::ivec2 d = DrawableSize();
    return {x * s.x, static_cast<float>(d.y) - y * s.y};
}

// Handles all waiting events and returns false once the player asks to close. The rest of the
// queue is still handled then, so no event is left behind.
bool SdlWindow::PumpEvents(Input& input, Screen& screen) {
    bool open = true;
    SDL_Event e;
    const glm::ivec2 size = DrawableSize();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL made from a touch are dropped here as well, since the
                // finger events already report it.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // The first pointer down wins until it is released. An ignored press leaves
                // mouseDown false, so its moves and release are ignored too and Input gets no
                // unmatched up.
                if (pointer_.fingerActive || pointer_.mouseDown) break;
                pointer_.mouseDown = true;
                input.QueueDown(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // Moves count only during a press; hovering is not reported.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !pointer_.mouseDown) break;
                input.QueueMove(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (!pointer_.mouseDown) break;
                pointer_.mouseDown = false;
                input.QueueUp(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
                if (pointer_.fingerActive || pointer_.mouseDown) break;
                pointer_.fingerActive = true;
                pointer_.fingerId = static_cast<long long>(e.tfinger.fingerId);
                // Finger positions are fractions of the window with y downwards. On a 1600x1200
                // drawable, (0.25, 0.25) becomes (400, 900).
                input.QueueDown({e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y});
                break;
            case SDL_FINGERMOTION:
                // Only the finger that started the touch may move or end it; others are told apart
                // by their id.
                if (!pointer_.fingerActive || static_cast<long long>(e.tfinger.fingerId) != pointer_.fingerId) break;
                input.QueueMove({e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y});
                break;
            case SDL_FINGERUP:
                if (!pointer_.fingerActive || static_cast<long long>(e.tfinger.fingerId) != pointer_.fingerId) break;
                pointer_.fingerActive = false;
                input.QueueUp({e.tfinger.x * size.x, (1.0f - e.tfinger.y) * size.y});
                break;
            case SDL_KEYDOWN:
                // Held keys arrive again and again; the flag lets Input tell repeats from the
                // first press.
                if (auto key = ToKey(e.key.keysym.sym)) input.QueueKey(*key, e.key.repeat != 0);
                break;
            case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
            default: break;
        }
    }
    // Compared once after the loop, so several resizes in one pump cause one SetSize, and an
    // unchanged size causes none.
    const glm::ivec2 now = DrawableSize();
    if (now.x != screen.Width() || now.y != screen.Height()) screen.SetSize(now.x, now.y);
    const Rect safe = SafeArea();
    if (safe != screen.SafeArea()) screen.SetSafeArea(safe);
    return open;
}

Rect SdlWindow::SafeArea() const {
    // A desktop window has no notches; a phone build reports its insets here.
    const glm::ivec2 d = DrawableSize();
    return {0, 0, static_cast<float>(d.x), static_cast<float>(d.y)};
}

// Changes the current context's interval, so this window's context must be current; offscreen it
// stays 0.
void SdlWindow::SetVSync(bool on) { SDL_GL_SetSwapInterval(on && !offscreen_ ? 1 : 0); }

// Shows the finished back buffer; with vsync on this can wait for the display.
void SdlWindow::Present() { SDL_GL_SwapWindow(AsWindow(window_)); }

}  // namespace Engine::Sdl
