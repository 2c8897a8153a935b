#pragma once
// --script, --dump-ui and --headless for the modes that show the game: the options,
// and the hosts that play a script in the window's frame loop or headless.
#include <memory>
#include <string>

#include "app/automation/ScriptRunner.h"
#include "engine/rx/Subscription.h"

namespace Engine {
class HeadlessRuntime;
class Runtime;
class SceneRenderer;
struct WindowLoopOptions;
}  // namespace Engine

namespace Darts::App {

class CommandOptions;

struct AutomationOptions {
    std::string script;    // --script FILE
    bool dumpUi = false;   // --dump-ui
    bool headless = false; // --headless: no window, nothing drawn
    bool markFirstFrame = false;  // --mark-first-frame: "FIRST FRAME" on standard output once it is shown
    float at = -1;         // the dump's game time without a script (the mode's --at); < 0: none
    bool Active() const { return !script.empty() || dumpUi; }
};

// Adds the options to `cli` once, however many modes ask; the modes share the result.
std::shared_ptr<AutomationOptions> AddAutomationOptions(CommandOptions& cli);

// The runner for the options, null when neither --script nor --dump-ui was given.
// Throws ScriptError for a script that cannot be read or parsed.
std::unique_ptr<ScriptRunner> MakeScriptRunner(const AutomationOptions& options, ScriptRunner::Hooks hooks = {});

// MakeScriptRunner for a mode's command line: a script that cannot be read or parsed is told
// on standard error and `exitCode` becomes 2 (null then). `headless` modes need a runner: without
// --script or --dump-ui they say so and `exitCode` becomes 2 as well; they get HeadlessHooks().
std::unique_ptr<ScriptRunner> OpenScriptRunner(const AutomationOptions& options, bool headless, int& exitCode);

// --headless: nothing is drawn, so a script's screenshot steps are passed over (and
// logged); the script that takes the pictures in the window checks the game headless.
ScriptRunner::Hooks HeadlessHooks();

// The window build: the runner is fed before each frame (through `loop.beforeFrame`) and
// takes its screenshots from `renderer` once the frame is drawn. Both borrowed while the
// returned subscription lives.
Engine::Rx::Subscription AttachToWindow(Engine::Runtime& runtime, Engine::SceneRenderer& renderer, ScriptRunner& runner,
                                        Engine::WindowLoopOptions& loop);

// With --mark-first-frame: prints "FIRST FRAME" once the first frame has been presented
// (at the start of the second), for timing the start-up from outside.
void MarkFirstFrame(const AutomationOptions& options, Engine::WindowLoopOptions& loop);

// Plays the runner to its end on fixed 1/60 s frames; the exit code (a failure printed
// to standard error). `realTime`: each frame also lasts 1/60 s of wall time, for games
// that wait on a real server.
int RunHeadless(Engine::HeadlessRuntime& runtime, ScriptRunner& runner, bool realTime = false);

// Prints a failed script's error to standard error; returns the runner's exit code.
int Report(const ScriptRunner& runner);

}  // namespace Darts::App
