// Switches: the knob follows the state, slides after a tap and jumps to a state set from outside;
// button captions show in capitals while keeping the text that was set.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace Engine::Ui;

namespace {

struct Switch {
    Toggle toggle{"switch"};
    Widget& knob = toggle.Add<Image>("knob");
    Widget& check = knob.Add<Image>("checkmark");
    Switch() { toggle.Tick(0); }
    void Tap() { toggle.OnClick(PointerEvent{}); }
};

TEST(Switch, KnobSlidesToTheStateAfterATap) {
    Switch s;
    EXPECT_FLOAT_EQ(s.knob.anchorMin.x, 0);
    EXPECT_FLOAT_EQ(s.knob.anchoredPosition.x, s.toggle.knobInset);
    EXPECT_FALSE(s.check.active);

    s.Tap();
    EXPECT_TRUE(s.toggle.IsOn());
    EXPECT_TRUE(s.check.active);
    s.toggle.Tick(Toggle::KNOB_SLIDE / 2);
    EXPECT_GT(s.knob.anchorMin.x, 0.2f);
    EXPECT_LT(s.knob.anchorMin.x, 0.8f);
    s.toggle.Tick(Toggle::KNOB_SLIDE);
    EXPECT_FLOAT_EQ(s.knob.anchorMin.x, 1);
    EXPECT_FLOAT_EQ(s.knob.pivot.x, 1);
    EXPECT_FLOAT_EQ(s.knob.anchoredPosition.x, -s.toggle.knobInset);

    // Tapped back halfway through, it turns round from where it is.
    s.Tap();
    s.toggle.Tick(Toggle::KNOB_SLIDE / 4);
    EXPECT_GT(s.toggle.KnobPosition(), 0.5f);
    EXPECT_LT(s.toggle.KnobPosition(), 1);
    EXPECT_FALSE(s.check.active);
}

TEST(Switch, AStoredStateShowsAtOnce) {
    Switch s;
    s.toggle.SetOn(true, false);
    EXPECT_FLOAT_EQ(s.toggle.KnobPosition(), 1);
    EXPECT_FLOAT_EQ(s.knob.anchorMin.x, 1);
    EXPECT_TRUE(s.check.active);
}

TEST(Caption, UpperCaseChangesWhatShowsNotTheText) {
    Engine::HeadlessRuntime rt;
    rt.App().SetSystemLanguage("de");
    Text caption{"caption"};
    caption.SetText("Schließen <sprite name=\"icon_cash\">");
    caption.upperCase = true;
    EXPECT_EQ(caption.GetText(), "Schließen <sprite name=\"icon_cash\">");
    EXPECT_EQ(caption.DisplayText().rfind("SCHLIESSEN ", 0), 0u) << caption.DisplayText();
    caption.upperCase = false;
    EXPECT_EQ(caption.DisplayText().rfind("Schließen ", 0), 0u) << caption.DisplayText();
}

}  // namespace
