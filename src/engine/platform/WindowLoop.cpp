/*
 * Drives the game from a window until it quits, the window closes, a time limit passes or a
 * screenshot is done. Each pass pumps events, picks a time step, calls the optional hook, runs one
 * runtime frame and then either saves the picture or presents. Game time is read after the frame,
 * so both time limits are tested against the frame just drawn.
 */
#include "engine/platform/WindowLoop.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/System.h"
#include "engine/platform/Window.h"
#include "engine/render/SceneRenderer.h"

namespace Engine {

int RunWindowLoop(Runtime& runtime, SceneRenderer& renderer, const WindowLoopOptions& options) {
    Window* window = runtime.GetWindow();
    if (!window) {
        Log::Error("WINDOW LOOP WITHOUT A WINDOW");
        return 1;
    }
    SystemClock& wall = runtime.WallClock();
    const bool screenshot = !options.screenshotPath.empty();
    const bool fixed = screenshot || window->IsOffscreen();
    double last = wall.NowSeconds();
    window->PumpEvents(runtime.GetInput(), runtime.GetScreen());
    while (!runtime.App().QuitRequested()) {
        if (!window->PumpEvents(runtime.GetInput(), runtime.GetScreen())) break;
        const double now = wall.NowSeconds();
        float dt = static_cast<float>(now - last);
        last = now;
        // A stall (a dragged window, a debugger) must not fling the game forward.
        dt = fixed ? 1.0f / 60.0f : std::clamp(dt, 0.0f, 0.1f);
        if (options.beforeFrame) options.beforeFrame(dt);
        runtime.Frame(dt);
        const double t = runtime.GetClock().time;
        // The small tolerance absorbs rounding in the summed steps: at 0.9999995 a target of 1
        // second is met by this frame, not the next.
        if (screenshot && t + 1e-6 >= options.screenshotAt) {
            Texture shot;
            renderer.Device().Finish();
            // ReadPixels reports no reason, so this text stands for its failure; a failing
            // WritePng replaces it with its own.
            std::string error = "the renderer has no pixels";
            if (!renderer.Device().ReadPixels(shot) || !runtime.Images().WritePng(shot, options.screenshotPath, &error)) {
                Log::Error("SCREENSHOT WRITE FAILED: " + options.screenshotPath + " (" + error + ")");
                return 1;
            }
            Log::Info("SCREENSHOT: " + options.screenshotPath);
            return 0;
        }
        window->Gl().Present();
        if (options.runFor > 0 && t >= options.runFor) break;
        if (window->IsOffscreen() && !screenshot) {
            // Nothing to wait for without a display: keep to the target rate.
            const int target = std::max(1, runtime.App().targetFrameRate);
            // Only the rest of the frame's time is slept: at 60 frames per second, 4 ms of work
            // leaves about 12.7 ms. An overrun frame makes the value negative.
            wall.SleepSeconds(1.0 / target - (wall.NowSeconds() - now));
        }
    }
    return 0;
}

}  // namespace Engine
