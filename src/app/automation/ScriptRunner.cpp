/*
 * Plays a list of steps against a running game as a small state machine. BeforeFrame passes the
 * current step to Run and goes on through steps that cost no time until one needs the coming
 * frame, one fails or the list ends. Progress inside a step is kept in members that Next clears,
 * so a step must end through Next before another begins. A screenshot spans both calls: Run marks
 * it pending and AfterFrame takes it.
 */
#include "app/automation/ScriptRunner.h"

#include <algorithm>
#include <cstdio>

#include "app/automation/UiSurface.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/Widget.h"

namespace Darts::App {

using K = ScriptStep::Kind;

namespace {
// Float sums of 1/60 s miss a whole number of frames by a hair.
constexpr float EPSILON = 1e-4f;

std::string Seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(s));
    return text;
}
}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, Hooks hooks) : steps_(std::move(steps)), hooks_(std::move(hooks)) {
    // Run calls the print hook unchecked, so it needs a default. The screenshot hook gets none,
    // because its absence is reported as an error of the step.
    if (!hooks_.print) hooks_.print = [](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
}

// `elapsed_` serves waits, drags and wait-fors alike; a value left over from one would shorten the
// next.
void ScriptRunner::Next() {
    ++index_;
    started_ = false;
    elapsed_ = 0;
    dragReleased_ = false;
    shotPending_ = false;
}

void ScriptRunner::Fail(const ScriptStep& step, const std::string& message) {
    error_ = (step.line > 0 ? "line " + std::to_string(step.line) + ": " : std::string()) + message;
}

void ScriptRunner::Finish(Engine::Runtime& runtime) {
    finished_ = true;
    runtime.App().RequestQuit();
}

void ScriptRunner::BeforeFrame(Engine::Runtime& runtime, float dt) {
    while (!finished_) {
        if (index_ >= steps_.size()) return Finish(runtime);
        // False means that the step is over or has failed, so `error_` is checked before the next
        // pass. When the last step takes a frame, as a tap does, the end of the list is noticed on
        // the following call, and the game still gets that frame to react.
        if (Run(runtime, steps_[index_], dt)) return;
        if (!error_.empty()) return Finish(runtime);
    }
}

void ScriptRunner::AfterFrame(Engine::Runtime& runtime) {
    if (finished_ || index_ >= steps_.size() || !shotPending_) return;
    const ScriptStep& step = steps_[index_];
    std::string why;
    if (!hooks_.screenshot(step.name, &why)) {
        Fail(step, "screenshot " + step.name + ": " + why);
        return Finish(runtime);
    }
    Next();
}

bool ScriptRunner::Run(Engine::Runtime& runtime, const ScriptStep& step, float dt) {
    Engine::Input& input = runtime.GetInput();
    const Engine::Scene& scene = runtime.GetScene();
    switch (step.kind) {
        case K::Wait:
            // Checked before the time is added: on 1/60 s frames a wait of 0.05 s takes three
            // frames, and the fourth look moves on without using its own. A wait of 0 costs no
            // frame.
            if (elapsed_ + EPSILON >= step.seconds) {
                Next();
                return false;
            }
            elapsed_ += dt;
            return true;
        case K::Tap:
        case K::TapIfShown: {
            Engine::Ui::Widget* w = FindInteractableOnScreen(scene, step.name);
            if (!w && step.kind == K::TapIfShown) {
                Next();
                return false;
            }
            if (!w) {
                Fail(step, "tap " + step.name + ": no visible, interactable widget named " + step.name);
                return false;
            }
            const glm::vec2 p = Engine::Ui::ScreenCenter(*w);
            input.QueueDown(p);
            input.QueueUp(p);
            // Moving on but returning true gives the game one frame to handle the touch before the
            // next step looks at the widgets.
            Next();
            return true;
        }
        case K::TapAt:
            input.QueueDown(step.from);
            input.QueueUp(step.from);
            Next();
            return true;
        case K::Drag:
            // Down on the first frame, one move a frame along the line, up on the frame after the end.
            if (!started_) {
                started_ = true;
                input.QueueDown(step.from);
                return true;
            }
            if (dragReleased_) {
                input.QueueUp(step.to);
                Next();
                return true;
            }
            elapsed_ += dt;
            {
                // A drag of 0.05 s on 1/60 s frames puts the finger down, moves it to 1/3, 2/3 and
                // the end, then lifts it: five frames in all. A duration of 0 goes to the end in
                // one move and avoids the division.
                const float t = step.seconds <= 0 ? 1.0f : std::min(1.0f, elapsed_ / step.seconds);
                input.QueueMove(step.from + (step.to - step.from) * t);
                dragReleased_ = t + EPSILON >= 1.0f;
            }
            return true;
        case K::Key:
            input.QueueKey(step.key);
            Next();
            return true;
        case K::Type:
            input.QueueText(step.text);
            Next();
            return true;
        case K::Screenshot:
            if (!hooks_.screenshot) {
                Fail(step, "screenshot " + step.name +
                               ": nothing is drawn without a window (run with a display or SDL_VIDEODRIVER=offscreen)");
                return false;
            }
            // The step stays current until AfterFrame has the picture and calls Next, so the image
            // shows the frame about to be drawn.
            shotPending_ = true;
            return true;
        case K::ExpectText: {
            Engine::Ui::Widget* w = FindVisibleOnScreen(scene, step.name);
            if (!w) {
                Fail(step, "expect-text " + step.name + ": no visible widget named " + step.name);
                return false;
            }
            const std::string shown = w->DisplayText();
            // Looked at once and compared exactly; a text that needs time to appear wants a
            // wait-for step instead.
            if (shown != step.text) {
                Fail(step, "expect-text " + step.name + ": shows \"" + shown + "\", expected \"" + step.text + "\"");
                return false;
            }
            Next();
            return false;
        }
        case K::WaitFor: {
            // Looked at before the frame: a widget already showing costs no time.
            Engine::Ui::Widget* w = FindVisibleOnScreen(scene, step.name);
            if (w && (step.text.empty() || w->DisplayText() == step.text)) {
                Next();
                return false;
            }
            // Tested after the look at the widget, so one that shows up just as the time runs out
            // still passes, and a limit of 0 means a single look.
            if (elapsed_ + EPSILON >= step.seconds) {
                const std::string what = step.text.empty() ? step.name : step.name + " showing \"" + step.text + "\"";
                Fail(step, "wait-for " + step.name + ": no visible " + what + " within " + Seconds(step.seconds) +
                               (w ? " (it shows \"" + w->DisplayText() + "\")" : ""));
                return false;
            }
            elapsed_ += dt;
            return true;
        }
        case K::DumpUi:
            hooks_.print(DumpScreen(scene));
            Next();
            return false;
        case K::Quit:
            // Sets no error, so the exit code stays 0; `finished_` ends the loop in BeforeFrame,
            // and steps after this one are not run.
            Finish(runtime);
            return false;
    }
    return false;
}

std::vector<ScriptStep> WithDumpUi(std::vector<ScriptStep> script, bool dumpUi, float atSeconds) {
    // A time matters only without a script: an empty list with `dumpUi` and 2 s becomes wait,
    // dump.
    if (script.empty() && atSeconds > 0) {
        ScriptStep wait;
        wait.kind = K::Wait;
        wait.seconds = atSeconds;
        script.push_back(wait);
    }
    if (dumpUi) {
        // Before the script's own quit, so a script ending in `quit` still dumps.
        auto quit = std::find_if(script.begin(), script.end(), [](const ScriptStep& s) { return s.kind == K::Quit; });
        ScriptStep dump;
        dump.kind = K::DumpUi;
        // Without a quit step the search gives the end of the list, so the dump goes last. A
        // script of tap, quit becomes tap, dump, quit.
        script.insert(quit, dump);
    }
    return script;
}

}  // namespace Darts::App
