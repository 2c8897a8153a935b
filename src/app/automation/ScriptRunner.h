#pragma once
// Plays a parsed script into a running game, frame by frame: the host calls
// BeforeFrame before each runtime frame and AfterFrame once that frame is drawn
// (the window build from a frame hook behind the renderer's, the headless loop
// right after the step). Touches go through the runtime's input like a finger's;
// widgets are looked up in the tree as the last frame laid it out.
#include <functional>
#include <string>
#include <vector>

#include "app/automation/UiScript.h"

namespace Engine {
class Runtime;
}

namespace Darts::App {

class ScriptRunner {
public:
    struct Hooks {
        // Writes the frame just drawn to `path`; false with `error` set when it cannot.
        // Unset: the game draws nothing (headless), and a screenshot step is an error.
        std::function<bool(const std::string& path, std::string* error)> screenshot;
        // Where --dump-ui output goes (standard output by default).
        std::function<void(const std::string&)> print;
    };

    ScriptRunner(std::vector<ScriptStep> steps, Hooks hooks);

    // The window build sets the screenshot hook once it can draw.
    void SetScreenshot(std::function<bool(const std::string&, std::string*)> screenshot) {
        hooks_.screenshot = std::move(screenshot);
    }

    // `dt`: game seconds the coming frame will last.
    void BeforeFrame(Engine::Runtime& runtime, float dt);
    void AfterFrame(Engine::Runtime& runtime);

    // Ended by `quit`, the last step, or a failure; the game was asked to quit.
    bool Finished() const { return finished_; }
    // 0, or 1 after a failure.
    int ExitCode() const { return error_.empty() ? 0 : 1; }
    // "line 4: tap settings: ..." after a failure, else empty.
    const std::string& Error() const { return error_; }

private:
    // Runs the current step as far as this frame allows; true when it needs this frame.
    bool Run(Engine::Runtime& runtime, const ScriptStep& step, float dt);
    void Next();
    void Fail(const ScriptStep& step, const std::string& message);
    void Finish(Engine::Runtime& runtime);

    std::vector<ScriptStep> steps_;
    Hooks hooks_;
    std::size_t index_ = 0;
    // Progress inside the current step.
    bool started_ = false;
    float elapsed_ = 0;           // wait, drag: game seconds so far
    bool dragReleased_ = false;   // drag: the finger reached its end
    bool shotPending_ = false;    // screenshot: taken after this frame draws
    bool finished_ = false;
    std::string error_;
};

// The steps of --dump-ui: the widget tree printed after `script` (before its `quit`), or,
// without a script, at `atSeconds` of game time. A runner quits after its last step.
std::vector<ScriptStep> WithDumpUi(std::vector<ScriptStep> script, bool dumpUi, float atSeconds);

}  // namespace Darts::App
