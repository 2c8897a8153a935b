// The throw tuning panel over a headless match: F2 opens it with the values in
// force and closes it, what is typed into a field is the next dart's, and text
// that is no number or would keep the dart from the board changes nothing and
// says so.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../game/MatchFixture.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiAutomation.h"
#include "game/ThrowParameterTable.h"
#include "ui/tuning/ThrowParameters.h"
#include "ui/tuning/ThrowParametersKey.h"

using namespace DartsTest;
using Darts::Settings;
using Darts::ThrowParameters;
using Engine::Key;

namespace {

// Drives the throw tuning panel as a player would, with keys, taps and typed text, over a match
// that is waiting for a throw. Open brings the panel up if it is closed, Field and Enter go
// through Open, and Flick throws a dart so that a test can measure what the typed values did. The
// values live in static Settings members shared by the whole process, so they are reset both
// before and after each test.
class TuningPanel : public MatchFixture {
protected:
    void SetUp() override {
        Engine::Instance<Settings>();
        Settings::ResetThrowParameters();
        key = &rt.GetScene().CreateObject("ThrowParametersKey").AddComponent<Darts::ThrowParametersKey>();
        Begin();
        ASSERT_TRUE(UntilAimReady());
    }
    // The tuning is process-wide: the next test starts from the defaults.
    void TearDown() override { Settings::ResetThrowParameters(); }

    void Press(Key k) {
        rt.PressKey(k);
        rt.Step(DT);
    }
    // Can be called at any time: F2 is pressed only when no panel is up, since on an open panel it
    // would close it. References from here and from Field belong to the present panel and must be
    // fetched again after it closes.
    ThrowParameters& Open() {
        if (!key->Panel()) {
            Press(Key::F2);
            rt.Step(DT);  // a new canvas takes touches from the frame after its first layout
        }
        EXPECT_NE(key->Panel(), nullptr);
        return *key->Panel();
    }
    Engine::Ui::TextField& Field(const char* name) { return *Open().Field(name); }
    // Taps the field, types `text` in place of what it held and presses Return.
    void Enter(const char* name, const std::string& text) {
        // Needs a field that can be tapped. An ASSERT in a helper leaves only the helper, so a
        // field that does not start editing fails the test but the caller still goes on.
        Engine::Ui::TextField& f = Field(name);
        Engine::Ui::TapAt(rt, Engine::Ui::ScreenCenter(f));
        ASSERT_TRUE(f.IsEditing()) << name;
        Press(Key::END);
        // END has put the caret behind the last character, so one BACKSPACE for each character
        // empties the field. The length is read once, before the deleting starts.
        for (std::size_t i = 0, n = f.GetText().size(); i < n; ++i) rt.PressKey(Key::BACKSPACE);
        rt.TypeText(text);
        rt.PressKey(Key::RETURN);
        rt.Step(DT);
        EXPECT_FALSE(f.IsEditing());
    }
    // An accepted upward flick of the waiting dart; its launch velocity.
    glm::vec3 Flick() {
        EXPECT_TRUE(UntilAimReady());
        Darts::Dart* dart = gc->CurrentDart();
        // A copy that stands for the finger, moved on its own from the dart's starting place.
        glm::vec3 w = dart->transform().Position();
        // Sends one touch event at the finger's place on the screen and steps one frame, so that
        // down, each move and up arrive in frames of their own.
        auto frame = [&](void (Engine::HeadlessRuntime::*touch)(glm::vec2)) {
            (rt.*touch)(Screen(w));
            rt.Step(DT);
        };
        frame(&Engine::HeadlessRuntime::TouchDown);
        // Four moves of 0.03 make 0.12 in all, between the default MinDist of 0.02 and MaxDist of
        // 0.15.
        for (int i = 0; i < 4; ++i) {
            w += glm::vec3(0, 0.03f, 0);
            frame(&Engine::HeadlessRuntime::TouchMove);
        }
        frame(&Engine::HeadlessRuntime::TouchUp);
        EXPECT_TRUE(dart->IsFlying());
        return dart->ThrowDir();
    }

    Darts::ThrowParametersKey* key = nullptr;
};

TEST_F(TuningPanel, F2OpensItWithTheValuesInForceInTwoDecimalsAndF2OrEscapeClosesItWhole) {
    // Differs from the default, so the panel has to read the live value to show 5.50.
    Settings::VeloBase = 5.5f;
    ThrowParameters& panel = Open();
    const std::pair<const char*, const char*> shown[] = {
        {"AngleBase", "4.00"}, {"AngleDyn", "2.00"}, {"VeloBase", "5.50"}, {"VeloDyn", "8.00"},
        {"MinAcc", "1.00"},    {"MaxAcc", "1.00"},   {"SpeedCap", "0.80"}, {"SideInfluence", "1.25"},
        {"MinDist", "0.02"},   {"MaxDist", "0.15"}};
    for (const auto& [name, text] : shown) {
        ASSERT_NE(panel.Field(name), nullptr) << name;
        EXPECT_EQ(panel.Field(name)->GetText(), text) << name;
        EXPECT_EQ(panel.Field(name)->Parent()->FindAs<Engine::Ui::Text>("label")->GetText(), name);
    }
    EXPECT_EQ(panel.Tree().FindAs<Engine::Ui::Text>("panel/title")->GetText(), "Throw tuning") << "read from the table";
    // The first round closes the panel opened above; the second has to open it again, because Open
    // finds none.
    for (Key close : {Key::F2, Key::ESCAPE}) {
        Open();
        Press(close);
        EXPECT_EQ(key->Panel(), nullptr);
        // The key lets go of the panel at once, but its object is looked for only a frame later.
        rt.Step(DT);
        EXPECT_EQ(rt.GetScene().Find("ThrowParameters"), nullptr) << "nothing of it is left to catch a touch";
    }
    Settings::VeloBase = 7.25f;
    EXPECT_EQ(Field("VeloBase").GetText(), "7.25") << "opened afresh, it shows what is in force now";
}

TEST_F(TuningPanel, WhatIsTypedIsTheNextDartsAndAngleBaseShowsWhatItStored) {
    Enter("VeloBase", "6");
    // Spaces around the number and a comma for the point are accepted. The field is then rewritten
    // from the stored 5.5 as 5.50, while VeloBase keeps its typed 6.
    Enter("AngleBase", " 5,5 ");
    EXPECT_FLOAT_EQ(Settings::VeloBase, 6.0f);
    EXPECT_FLOAT_EQ(Settings::AngleBase, 5.5f);
    EXPECT_EQ(Field("VeloBase").GetText(), "6") << "the others keep what was typed";
    EXPECT_EQ(Field("AngleBase").GetText(), "5.50");
    EXPECT_FALSE(Field("VeloBase").error);
    Enter("VeloDyn", "8.005");
    EXPECT_EQ(Field("VeloDyn").GetText(), "8.005");
    EXPECT_NE(Open().Status().GetText().find("VeloDyn"), std::string::npos);
    EXPECT_NE(Open().Status().GetText().find("8.005"), std::string::npos) << "told what was stored, every digit";
    // Back to a round 8 so that the speed worked out below holds.
    Enter("VeloDyn", "8");
    // Closed, the panel leaves the throw alone; the dart flies with the new values:
    // speed value 0.8, so 6 + 8 x 0.8 = 12.4 at 5.5 + 2 x 0.8 = 7.1 degrees.
    Press(Key::F2);
    const glm::vec3 v = Flick();
    EXPECT_NEAR(glm::length(v), 12.4f, 1e-4f);
    // The upward share of the velocity is the sine of the launch angle, so asin gives the angle in
    // radians.
    EXPECT_NEAR(std::asin(v.y / glm::length(v)) * Engine::Math::RAD2DEG, 7.1f, 1e-3f);
}

TEST_F(TuningPanel, AnEditingInProgressCountsWhenThePanelCloses) {
    Engine::Ui::TextField& f = Field("VeloDyn");
    Engine::Ui::TapAt(rt, Engine::Ui::ScreenCenter(f));
    // With the caret at the end of "8.00" the typed 5 is appended. Return is never pressed, so it
    // is the closing that has to store the value.
    Press(Key::END);
    rt.TypeText("5");  // "8.005"
    rt.Step(DT);
    Press(Key::F2);
    EXPECT_FLOAT_EQ(Settings::VeloDyn, 8.005f);
}

TEST_F(TuningPanel, TextThatIsNoNumberOrKeepsTheDartFromTheBoardChangesNothingAndSaysWhy) {
    struct Case {
        const char* parameter;
        const char* text;
    };
    // The first six are not plain decimals. The others are numbers that fail against the rest of
    // the defaults: MaxDist 0 is below MinDist 0.02, MinAcc 1.5 is above MaxAcc 1, and VeloBase
    // -20 gives -20 + 8 x 0.8 = -13.6, a negative speed.
    const Case cases[] = {
        {"VeloBase", "fast"}, {"VeloBase", ""},     {"VeloBase", "nan"},  {"VeloBase", "inf"},
        {"VeloBase", "1e3"},  {"VeloBase", "1.2.3"}, {"MaxDist", "0"},    {"MaxAcc", "-1"},
        {"MinAcc", "1.5"},    {"MinDist", "0.2"},   {"VeloBase", "-20"}, {"AngleBase", "95"},
        {"SideInfluence", "90"},
    };
    // Taken once before all cases, so a refused value that slipped through in any of them shows up
    // in the comparison after the loop.
    const Darts::ThrowTuning before = Darts::CurrentThrowTuning();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + " = \"" + c.text + "\"");
        const std::string shown = Field(c.parameter).GetText();
        Enter(c.parameter, c.text);
        Engine::Ui::TextField& f = Field(c.parameter);
        EXPECT_TRUE(f.error);
        EXPECT_EQ(f.GetText(), shown) << "the value in force is shown again";
        const std::string status = Open().Status().GetText();
        // Position 0 means that the message begins with the parameter's name.
        EXPECT_EQ(status.find(c.parameter), 0u) << status;
        EXPECT_EQ(Open().Status().color.r, 0.878f) << "in red";
    }
    // Each list entry points to the live setting and names the matching member of the snapshot, so
    // a parameter added to the list is compared here too.
    for (const Darts::ThrowParameter& p : Darts::ThrowParameterList())
        EXPECT_EQ(*p.setting, before.*p.member) << p.name;
    // A good value takes the mark away again.
    Enter("VeloBase", "5.2");
    EXPECT_FALSE(Field("VeloBase").error);
    EXPECT_FLOAT_EQ(Settings::VeloBase, 5.2f);
}

TEST(ThrowParametersText, ReadsPlainDecimalsWithAPointOrACommaAndNothingElse) {
    const std::pair<const char*, float> good[] = {{"4", 4},       {" 1,5 ", 1.5f}, {"+2", 2},     {"-0.5", -0.5f},
                                                  {".25", 0.25f}, {"5.", 5},       {"0012", 12}};
    for (const auto& [text, value] : good) EXPECT_EQ(ThrowParameters::Parse(text), value) << text;
    // Either separator may stand once, so "1,2.3" fails as "1.2.3" does. Exponents, hex and the
    // words for infinity and not-a-number are refused as well, though common library parsers take
    // them.
    for (const char* bad : {"", " ", "-", ".", "1.2.3", "1,2.3", "--1", "1-", "1e3", "0x10", "inf", "nan", "4 5"})
        EXPECT_EQ(ThrowParameters::Parse(bad), std::nullopt) << bad;
    EXPECT_EQ(ThrowParameters::Format(4), "4.00");
    EXPECT_EQ(ThrowParameters::Format(0.126f), "0.13");
    // Rounding -0.001 to two decimals would leave "-0.00"; the sign has to go.
    EXPECT_EQ(ThrowParameters::Format(-0.001f), "0.00");
}

}  // namespace
