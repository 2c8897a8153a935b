/*
 * Drives the game until it asks to quit, the window closes, the run time is up or a screenshot is
 * taken. Each pass takes in events, settles the time step, runs one runtime frame and then
 * captures or presents it. A screenshot that cannot be read or saved gives 1, the other exits 0.
 */
#include "engine/device/WindowLoop.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/Window.h"
#include "engine/render/SceneRenderer.h"

namespace Engine {

int RunWindowLoop(Runtime& runtime, Window& window, SceneRenderer& renderer, const WindowLoopOptions& options) {
    const bool screenshot = !options.screenshotPath.empty();
    // These runs step by 1/60 s whatever the real speed, so the steps do not vary with the
    // machine.
    const bool fixed = screenshot || window.IsOffscreen();
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    window.PumpEvents(runtime.GetInput(), runtime.GetScreen());
    while (!runtime.App().QuitRequested()) {
        if (!window.PumpEvents(runtime.GetInput(), runtime.GetScreen())) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
        last = now;
        // A stall (a dragged window, a debugger) must not fling the game forward.
        dt = fixed ? 1.0f / 60.0f : std::clamp(dt, 0.0f, 0.1f);
        if (options.beforeFrame) options.beforeFrame(dt);
        runtime.Frame(dt);
        const double t = runtime.GetClock().time;
        // The slack accepts a clock that rounding left just short of the asked time.
        if (screenshot && t + 1e-6 >= options.screenshotAt) {
            Texture shot;
            // The capture comes before Present because a swap may leave the back buffer undefined.
            renderer.Device().Finish();
            if (!renderer.Device().ReadPixels(shot) || !Textures::SavePng(shot, options.screenshotPath)) return 1;
            Log::Info("SCREENSHOT: " + options.screenshotPath);
            return 0;
        }
        window.Present();
        if (options.runFor > 0 && t >= options.runFor) break;
        if (window.IsOffscreen() && !screenshot) {
            // Nothing to wait for without a display: keep to the target rate.
            const int target = std::max(1, runtime.App().targetFrameRate);
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
            const double wait = 1.0 / target - spent;
            // With a target of 60 and 5 ms spent, 11.67 ms remain and the cast cuts that to 11.
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
        }
    }
    return 0;
}

}  // namespace Engine
