#pragma once
// The frame loop of the window build: events in, one runtime frame (which
// draws through its frame hook), present. Can stop at a given game time and
// write that frame to a PNG. Works on any platform's window.
#include <functional>
#include <string>

namespace Engine {

class Runtime;
class SceneRenderer;

struct WindowLoopOptions {
    // With a screenshot the loop steps a fixed 1/60 s per frame, so the picture
    // at a given time is the same on every machine, and ends after writing it.
    std::string screenshotPath;
    double screenshotAt = 0;  // seconds of game time
    // Stops after this many seconds of game time (0 = until the window closes).
    double runFor = 0;
    // Called before every frame with the frame's delta in seconds (scripted input, readouts).
    std::function<void(float)> beforeFrame;
};

// Runs on the runtime's attached window (main thread). Returns the process
// exit code: 0, or 1 when there is no window or the screenshot could not be written.
int RunWindowLoop(Runtime& runtime, SceneRenderer& renderer, const WindowLoopOptions& options);

}  // namespace Engine
