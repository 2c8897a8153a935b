// The text field on the headless runtime with real fonts: a tap starts the
// editing, keys edit at the caret by whole characters, Return or a touch
// elsewhere ends it with one signal, Escape puts the old text back, Tab moves
// on, and keys nobody edits with are left to the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiCanvas.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

// Runs two text fields side by side in a headless scene and drives them as a player would. Taps,
// keys and typed text are queued on the runtime, and a Step delivers them, so results are read
// after the step. Each field's end-of-editing signal is recorded in its own list, which lets the
// tests count signals as well as compare texts. The tests cover caret editing, the ways in which
// editing ends, and the limits on what a field accepts.
struct TextFieldFixture : ::testing::Test {
    HeadlessRuntime rt;
    // These pointers are borrowed: the widgets belong to the canvas, which lives in the runtime's
    // scene.
    UiCanvas* ui = nullptr;
    TextField* a = nullptr;
    TextField* b = nullptr;
    std::vector<std::string> endedA, endedB;

    void SetUp() override {
        ui = &rt.GetScene().CreateObject("ui").AddComponent<UiCanvas>();
        Widget& screen = ui->GetCanvas().SafeArea().Add<Widget>("screen");
        screen.Stretch();
        a = &screen.Add<TextField>("a");
        a->Place({0, 0}, {20, 600}, {240, 48});
        a->SetText("4.00");
        // The callback captures the fixture, which owns the list and, through rt, the field that
        // calls it.
        a->onEditingEnded = [this](const std::string& t) { endedA.push_back(t); };
        b = &screen.Add<TextField>("b");
        b->Place({0, 0}, {280, 600}, {240, 48});
        b->onEditingEnded = [this](const std::string& t) { endedB.push_back(t); };
        // The first step lays the canvas out, so that ScreenCenter and ScreenRect have real
        // rectangles to work with.
        rt.Step();
    }
    void Tap(TextField& f) { TapAt(rt, ScreenCenter(f)); }
    // One key per frame. A test that needs two keys in the same frame calls PressKey itself and
    // steps once.
    void Press(Key k) {
        rt.PressKey(k);
        rt.Step();
    }
    void Type(const std::string& t) {
        rt.TypeText(t);
        rt.Step();
    }
};

TEST_F(TextFieldFixture, EditsAtTheCaretByWholeCharactersAndReturnEndsWithOneSignal) {
    Tap(*a);
    EXPECT_TRUE(a->IsEditing());
    EXPECT_TRUE(rt.GetInput().PointerClaimed()) << "the tap is the field's, not the game's";
    EXPECT_EQ(ui->Events().Focused(), a);
    // Moves the caret to a known place, so the edits do not depend on where the tap put it.
    Press(Key::END);
    Press(Key::BACKSPACE);
    Press(Key::BACKSPACE);
    Type("5½");  // two bytes: one character
    EXPECT_EQ(a->GetText(), "4.5½");
    // One Backspace removes both bytes of the ½, and the 5 before it stays.
    Press(Key::BACKSPACE);
    EXPECT_EQ(a->GetText(), "4.5");
    // From "4.5", Delete at the start leaves ".5". Right passes the dot and the dash gives ".-5".
    // Two steps left reach the start again, where the 1 makes "1.-5".
    Press(Key::HOME);
    Press(Key::DELETE);
    Press(Key::RIGHT);
    Type("-");
    Press(Key::LEFT);
    Press(Key::LEFT);
    Type("1");
    EXPECT_EQ(a->GetText(), "1.-5");
    EXPECT_TRUE(endedA.empty()) << "no signal while editing";
    rt.PressKey(Key::RETURN);
    rt.PressKey(Key::BACKSPACE);  // the same frame, after the end: not the field's any more
    rt.Step();
    EXPECT_FALSE(a->IsEditing());
    EXPECT_EQ(endedA, std::vector<std::string>{"1.-5"});
    EXPECT_EQ(a->GetText(), "1.-5");
    // The key stays visible to the game because the field had already stopped editing when it
    // came.
    EXPECT_TRUE(rt.GetInput().KeyPressed(Key::BACKSPACE));
    rt.Step();
    EXPECT_EQ(ui->Events().Focused(), nullptr);
}

TEST_F(TextFieldFixture, TheEditingEndsWhereAPlayerLeavesItAndEscapeTakesItBack) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the fixture is handed
        // in as an argument.
        void (*leave)(TextFieldFixture&);
        std::vector<std::string> endedA, endedB;
        std::string textA;
    };
    const Case cases[] = {
        {"a tap beside every widget", [](TextFieldFixture& f) { TapAt(f.rt, {500, 100}); }, {"4.007"}, {}, "4.007"},
        {"a tap on the other field, which edits then", [](TextFieldFixture& f) { f.Tap(*f.b); }, {"4.007"}, {}, "4.007"},
        {"Tab: the next field edits", [](TextFieldFixture& f) { f.Press(Key::TAB); }, {"4.007"}, {}, "4.007"},
        {"the field hidden", [](TextFieldFixture& f) {
             f.a->active = false;
             f.rt.Step();
         }, {"4.007"}, {}, "4.007"},
        {"Escape: the old text back, no signal", [](TextFieldFixture& f) { f.Press(Key::ESCAPE); }, {}, {}, "4.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the case that hides the field. The text and both lists are reset as well, because
        // all the cases share one fixture.
        a->active = true;
        a->SetText("4.00");
        endedA.clear();
        endedB.clear();
        rt.Step();
        Tap(*a);
        // With the caret at the end, the 7 turns "4.00" into "4.007", which tells an edited text
        // from the restored one.
        Press(Key::END);
        Type("7");
        c.leave(*this);
        EXPECT_FALSE(a->IsEditing());
        EXPECT_EQ(endedA, c.endedA);
        EXPECT_EQ(a->GetText(), c.textA);
        // The expectation is read from the case's description, so rewording "next field" or "other
        // field" there changes what is checked.
        const bool bEdits = std::string(c.what).find("next field") != std::string::npos ||
                            std::string(c.what).find("other field") != std::string::npos;
        EXPECT_EQ(b->IsEditing(), bEdits);
        if (bEdits) {
            // Ends the editing in b, so that the next case starts with no field active. One signal
            // comes even though nothing was typed.
            Press(Key::RETURN);
            EXPECT_EQ(endedB, std::vector<std::string>{""});
        }
    }
    // Nothing edits: Escape is the game's.
    Press(Key::ESCAPE);
    EXPECT_TRUE(rt.GetInput().KeyPressed(Key::ESCAPE));
}

TEST_F(TextFieldFixture, TheCaretGoesWhereTheFingerIsAndTheFieldTakesOnlyWhatFits) {
    const Rect r = a->ScreenRect();
    TapAt(rt, {r.x + 2, r.y + r.height / 2});  // left of the first character
    Type("x");
    EXPECT_EQ(a->GetText(), "x4.00");
    // The text already has five characters, so only three more fit.
    a->maxLength = 8;
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // d, e and f are hex digits. Without the control characters abcdefg remains, of which abc
    // fits.
    Type("a\nb\tc\x7f" "defg");  // control characters dropped, then cut at eight
    EXPECT_EQ(a->GetText(), "xabc4.00") << "the cut keeps what was there";
    Press(Key::RETURN);
    TapAt(rt, {r.x + r.width - 2, r.y + r.height / 2});  // right of the last
    Type("!");
    EXPECT_EQ(a->GetText(), "xabc4.00") << "full";
    // Removing one character makes room for exactly one: "xabc4.0" has seven, and the mark is the
    // eighth.
    Press(Key::BACKSPACE);
    Type("!");
    EXPECT_EQ(a->GetText(), "xabc4.0!");
    a->interactable = false;
    // The field reacts to the changed flag during a step, not at the assignment.
    rt.Step();
    EXPECT_FALSE(a->IsEditing()) << "a field made read-only stops editing";
    Tap(*a);
    EXPECT_FALSE(a->IsEditing());
}

}  // namespace
