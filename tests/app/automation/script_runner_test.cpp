// Scripts played into the headless game: taps reach the topmost canvas's widget,
// drags move a slider, waits take game time, checks and missing widgets stop
// the script with the line at fault, and the dump shows what is on screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/automation/Automation.h"
#include "app/automation/ScriptRunner.h"
#include "app/automation/UiSurface.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/rx/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiCanvas.h"

using namespace Darts::App;
using namespace Engine;
using namespace Engine::Ui;

namespace {

// Plays short UI scripts against a headless game holding two overlapping canvases and checks the
// outcome from outside. A script goes as text through ParseUiScript into a ScriptRunner, which
// RunHeadless steps frame by frame; the result is an exit code, an error text and whatever the
// widgets' callbacks recorded. The runtime, the widgets and the click counters last for a whole
// test, so a second script goes on from the state the first one left and the expected counts are
// running totals.
struct ScriptFixture : ::testing::Test {
    HeadlessRuntime rt;
    Widget* menu = nullptr;
    Widget* popup = nullptr;
    int menuClicks = 0, popupClicks = 0;
    Slider* volume = nullptr;
    Text* label = nullptr;
    std::string printed;

    void SetUp() override {
        // Two canvases, the popup drawn over the menu; both have an "ok".
        auto& lower = rt.GetScene().CreateObject("menu").AddComponent<UiCanvas>();
        menu = &lower.GetCanvas().SafeArea().Add<Widget>("screen");
        menu->Stretch();
        auto& ok = menu->Add<Button>("ok");
        ok.Place({0, 0}, {20, 20}, {120, 60});
        ok.onClick = [this] { ++menuClicks; };
        volume = &menu->Add<Slider>("volume");
        volume->Place({0, 0}, {270, 400}, {400, 48});
        label = &menu->Add<Text>("label");
        label->Place({0.5f, 0.5f}, {0, 0}, {300, 40});
        label->SetText("Tap to start");

        auto& upper = rt.GetScene().CreateObject("popup").AddComponent<UiCanvas>();
        upper.sortingOrder = 10;
        popup = &upper.GetCanvas().SafeArea().Add<Widget>("window");
        // Anchored to the corner opposite the menu's button, so the popup does not cover it and
        // screen/ok can still be tapped while both are up.
        popup->Place({1, 1}, {-100, -100}, {150, 100});
        auto& pok = popup->Add<Button>("ok");
        pok.Stretch();
        pok.onClick = [this] { ++popupClicks; };
        rt.Step();
    }

    // Gives 0 when the script ran through and 1 when a step failed. Print output is collected in
    // `printed` unless the caller brings a print hook; the other hooks stay as passed.
    int Play(const std::string& script, ScriptRunner::Hooks hooks = {}) {
        if (!hooks.print) hooks.print = [this](const std::string& s) { printed += s; };
        ScriptRunner runner(ParseUiScript(script), hooks);
        lastError.clear();
        const int rc = RunHeadless(rt, runner);
        // The runner ends with this call, so its error is copied out for the checks that follow.
        lastError = runner.Error();
        return rc;
    }
    std::string lastError;
};

TEST_F(ScriptFixture, TapsFindTheTopmostWidgetOfThatNameAndPathsPickAnother) {
    // The plain name goes to the popup, screen/ok to the menu and window/ok to the popup again,
    // which makes two popup clicks and one menu click.
    EXPECT_EQ(Play("tap ok\ntap screen/ok\ntap window/ok"), 0) << lastError;
    EXPECT_EQ(popupClicks, 2);
    EXPECT_EQ(menuClicks, 1);
    // Once the popup is gone, "ok" is the menu's.
    popup->active = false;
    EXPECT_EQ(Play("tap ok"), 0);
    EXPECT_EQ(menuClicks, 2);
    // A window that may or may not have opened.
    EXPECT_EQ(Play("tap-if-shown window/ok\ntap-if-shown screen/ok"), 0) << lastError;
    // The window is hidden by now, so its step is passed over without failing the script and only
    // the menu's count rises, from 2 to 3.
    EXPECT_EQ(popupClicks, 2);
    EXPECT_EQ(menuClicks, 3);
}

TEST_F(ScriptFixture, TapAtGoesWhereAFingerWould) {
    const glm::vec2 popupCentre = ScreenCenter(*popup);
    // ScreenCenter's result goes into the script unchanged: tap-at takes the same screen
    // coordinates. The second tap meets no button, and that is no failure, unlike a tap on a name
    // that is not found.
    EXPECT_EQ(Play("tap-at " + std::to_string(popupCentre.x) + " " + std::to_string(popupCentre.y) + "\ntap-at 1 1"), 0);
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(menuClicks, 0);  // (1, 1) is outside both buttons
}

TEST_F(ScriptFixture, AMissingOrHiddenWidgetStopsTheScriptAtItsLine) {
    volume->active = false;
    EXPECT_EQ(Play("tap ok\n# next\ntap volume\ntap ok"), 1);
    EXPECT_EQ(lastError, "line 3: tap volume: no visible, interactable widget named volume");
    EXPECT_EQ(popupClicks, 1);  // the step after the failure did not run
    EXPECT_EQ(Play("tap label"), 1);  // a text is visible but takes no taps
    // The request is still set after the run, so a failing script also ends the application it
    // plays in.
    EXPECT_TRUE(rt.App().QuitRequested());
}

TEST_F(ScriptFixture, DragsMoveASliderOverTheirTime) {
    const Rect r = volume->ScreenRect();
    const float y = r.y + r.height / 2;
    const int framesBefore = static_cast<int>(rt.GetClock().frameCount);
    // The finger goes down just inside the slider's left end, at half its height, and leaves at
    // the right edge, which should bring the value close to its maximum.
    EXPECT_EQ(Play("drag " + std::to_string(r.x + 2) + " " + std::to_string(y) + " " + std::to_string(r.x + r.width) +
                   " " + std::to_string(y) + " 0.5"),
              0);
    EXPECT_GT(volume->Value(), 0.95f);
    // Down, 30 moves over half a second, up.
    EXPECT_EQ(static_cast<int>(rt.GetClock().frameCount) - framesBefore, 32);
}

TEST_F(ScriptFixture, WaitsRunGameTimeAndQuitEndsTheScriptThere) {
    const double t0 = rt.GetClock().time;
    // Quit is a success, hence the 0, and the tap behind it must not run.
    EXPECT_EQ(Play("wait 1.5\nquit\ntap ok"), 0);
    EXPECT_NEAR(rt.GetClock().time - t0, 1.5, 1e-3);
    EXPECT_EQ(popupClicks, 0);
}

TEST_F(ScriptFixture, KeysAndTypedTextReachTheFocusedFieldAndTheRestIsLeftToTheGame) {
    auto& field = menu->Add<TextField>("speed");
    field.Place({0, 0}, {20, 600}, {200, 48});
    field.SetText("5.00");
    std::vector<std::string> ended;
    field.onEditingEnded = [&](const std::string& t) { ended.push_back(t); };
    rt.Step();
    // The field goes from "5.00" to "5." with the two Backspaces at its end, then to "5.5" with
    // the typed 5; Return ends the editing.
    EXPECT_EQ(Play("tap speed\nkey End\nkey Backspace\nkey Backspace\ntype 5\nkey Return\nexpect-text speed 5.5"), 0)
        << lastError;
    // Comparing the whole list also shows that the editing ended exactly once.
    EXPECT_EQ(ended, std::vector<std::string>{"5.5"});
    // Nothing edits now: the key stays in the frame's input for the game.
    EXPECT_EQ(Play("key Escape\nwait 0"), 0);
    EXPECT_TRUE(rt.GetInput().KeyPressed(Key::ESCAPE));
}

TEST_F(ScriptFixture, ExpectTextComparesWhatIsShown) {
    // The expected text needs no quotes: everything after the widget's name belongs to it, spaces
    // included.
    EXPECT_EQ(Play("expect-text label Tap to start"), 0) << lastError;
    EXPECT_EQ(Play("expect-text label Logging in"), 1);
    EXPECT_EQ(lastError, "line 1: expect-text label: shows \"Tap to start\", expected \"Logging in\"");
    EXPECT_EQ(Play("\nexpect-text nothing x"), 1);
    EXPECT_EQ(lastError, "line 2: expect-text nothing: no visible widget named nothing");
}

TEST_F(ScriptFixture, WaitForGoesOnOnceTheWidgetShowsAndStopsTheScriptWhenItDoesNot) {
    // The timer counts game time, which passes only while frames are stepped, so the label changes
    // in the middle of the script below.
    const Engine::Rx::Subscription later =
        Engine::Rx::MainThread().Timer(0.5f).Subscribe([this](const auto&) { label->SetText("Ready"); });
    double t0 = rt.GetClock().time;
    // A limit of 0 s is enough for a text that shows already, so the whole half second is spent in
    // the second wait.
    EXPECT_EQ(Play("wait-for 0 label Tap to start\nwait-for 3 label Ready"), 0) << lastError;
    EXPECT_NEAR(rt.GetClock().time - t0, 0.5, 0.05) << "on as soon as it shows, not after the 3 s";

    t0 = rt.GetClock().time;
    EXPECT_EQ(Play("wait-for 1 label Logging in\ntap ok"), 1);
    EXPECT_EQ(lastError, "line 1: wait-for label: no visible label showing \"Logging in\" within 1 s (it shows \"Ready\")");
    EXPECT_NEAR(rt.GetClock().time - t0, 1.0, 0.05);
    EXPECT_EQ(popupClicks, 0);
    // Without a text only visibility counts: the slider passes at once and the failure belongs to
    // the second line.
    EXPECT_EQ(Play("wait-for 0.2 volume\nwait-for 0.2 nothing"), 1);
    EXPECT_EQ(lastError, "line 2: wait-for nothing: no visible nothing within 0.2 s");
}

TEST_F(ScriptFixture, ScreenshotsNeedPixelsAndTheirFailureStopsTheScript) {
    // No screenshot hook is set here, so the step has nothing to call and fails by itself.
    EXPECT_EQ(Play("screenshot a.png"), 1);
    EXPECT_NE(lastError.find("line 1: screenshot a.png: nothing is drawn without a window"), std::string::npos);

    std::vector<std::string> shots;
    ScriptRunner::Hooks hooks;
    hooks.screenshot = [&](const std::string& path, std::string* error) {
        shots.push_back(path);
        *error = "disk full";
        // The error text is filled in on every call, even for a.png, which succeeds: the returned
        // bool alone decides whether the step failed.
        return path != "b.png";
    };
    EXPECT_EQ(Play("screenshot a.png\nscreenshot b.png\nscreenshot c.png", hooks), 1);
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(lastError, "line 2: screenshot b.png: disk full");
}

TEST_F(ScriptFixture, TheDumpListsTheCanvasesWithTheirVisibleWidgets) {
    volume->active = false;
    // The runner is built by hand because the dump step is added to the parsed steps, not written
    // in the script. With a script to follow, the time is given as -1.
    ScriptRunner runner(WithDumpUi(ParseUiScript("tap ok\nquit"), true, -1), {{}, [this](const std::string& s) { printed += s; }});
    EXPECT_EQ(RunHeadless(rt, runner), 0);
    EXPECT_EQ(popupClicks, 1);  // the dump comes after the script, before its quit
    const auto dump = nlohmann::json::parse(printed);
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0]["canvas"], "menu");
    EXPECT_EQ(dump[1]["canvas"], "popup");
    const std::string menuText = dump[0].dump();
    EXPECT_NE(menuText.find("\"Tap to start\""), std::string::npos);
    EXPECT_EQ(menuText.find("volume"), std::string::npos);  // hidden widgets are left out
    // The way down is root, safe area, window, button; another widget put in front of one of these
    // would shift the indices.
    const auto& ok = dump[1]["root"]["children"][0]["children"][0]["children"][0];
    EXPECT_EQ(ok["name"], "ok");
    EXPECT_EQ(ok["interactable"], true);
    EXPECT_EQ(ok["rect"].size(), 4u);
}

TEST_F(ScriptFixture, WithoutAScriptTheDumpComesAtTheGivenTime) {
    const double t0 = rt.GetClock().time;
    // With no steps at all the dump is the whole script, due after 2 s of game time.
    ScriptRunner runner(WithDumpUi({}, true, 2.0f), {{}, [this](const std::string& s) { printed += s; }});
    EXPECT_EQ(RunHeadless(rt, runner), 0);
    EXPECT_NEAR(rt.GetClock().time - t0, 2.0, 1e-3);
    EXPECT_FALSE(printed.empty());
}

}  // namespace
