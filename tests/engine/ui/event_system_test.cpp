// The finger on the headless runtime: the topmost widget takes it, opacity
// groups block or let it through, a drag past the threshold scrolls instead
// of clicking, lists glide and spring back, and a touch that hits nothing is
// left to the game.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiCanvas.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

// Base for the tests below: one canvas with a screen widget filling its area. Both pointers refer
// to objects held by the scene in rt, so they must not be deleted or used after it. Finger
// positions and layout share the same numbers, which works only while the canvas scale is 1.
struct UiFixture : ::testing::Test {
    HeadlessRuntime rt;
    UiCanvas* ui = nullptr;
    Widget* screen = nullptr;

    void SetUp() override {
        GameObject& go = rt.GetScene().CreateObject("ui");
        ui = &go.AddComponent<UiCanvas>();
        screen = &ui->GetCanvas().SafeArea().Add<Widget>("screen");
        screen->Stretch();
        rt.Step();
    }
    // With anchor and pivot at the lower left, pos is the button's lower left corner: {100, 100}
    // covers x 100 to 220 and y 100 to 160. The counter is kept by pointer and must outlive the
    // button.
    Button& AddButton(Widget& parent, const char* name, glm::vec2 pos, int* clicks) {
        auto& b = parent.Add<Button>(name);
        b.Place({0, 0}, pos, {120, 60});
        b.pivot = {0, 0};
        b.onClick = [clicks] { ++*clicks; };
        return b;
    }
    // A frame so the layout has the new widgets.
    void Settle() { rt.Step(); }
};

TEST_F(UiFixture, TheTopmostWidgetTakesTheTapAndTheGameDoesNotSeeIt) {
    int below = 0, above = 0;
    AddButton(*screen, "below", {100, 100}, &below);
    AddButton(*screen, "above", {150, 120}, &above);  // overlaps, drawn later
    Settle();
    // The buttons share x 150 to 220 and y 120 to 160, so this point lies on both.
    TapAt(rt, {200, 140});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(rt.GetInput().PointerClaimed());
    TapAt(rt, {110, 110});  // only the lower one there
    EXPECT_EQ(below, 1);
    // Nothing under the finger: the touch falls through to the game's throw.
    rt.TouchDown({500, 900});
    rt.Step();
    EXPECT_TRUE(rt.GetInput().PointerDown());
    EXPECT_FALSE(rt.GetInput().PointerClaimed());
    rt.TouchUp({500, 900});
    rt.Step();
}

TEST_F(UiFixture, OpacityGroupsBlockFadeAndDisable) {
    int clicks = 0;
    auto& group = screen->Add<OpacityGroup>("group");
    Button& b = AddButton(group, "ok", {100, 100}, &clicks);
    Settle();
    // The first three values are set on the group; clicked and claimed are what one tap must then
    // give.
    struct Case {
        const char* what;
        float alpha;
        bool interactable, blocks;
        bool clicked, claimed;
    };
    const Case cases[] = {
        {"plain", 1, true, true, true, true},
        {"not interactable: the tap is eaten but does nothing", 1, false, true, false, true},
        {"lets the pointer through: the game gets it", 1, true, false, false, false},
        {"faded out but still there", 0.0f, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group.alpha = c.alpha;
        group.interactable = c.interactable;
        group.blocksPointer = c.blocks;
        clicks = 0;
        rt.TouchDown({150, 130});
        rt.Step();
        // Read while the finger is still down, since the claim is decided at the press and the
        // click only at the lift.
        EXPECT_EQ(rt.GetInput().PointerClaimed(), c.claimed);
        rt.TouchUp({150, 130});
        rt.Step();
        EXPECT_EQ(clicks, c.clicked ? 1 : 0);
    }
    group.alpha = 0.5f;
    EXPECT_FLOAT_EQ(b.EffectiveAlpha(), 0.5f);
    // What a script may tap: visible and interactable only.
    group.interactable = false;
    EXPECT_EQ(FindInteractable(ui->GetCanvas().Root(), "ok"), nullptr);
    group.interactable = true;
    // A path may start partway down the tree, as long as each part is a whole name.
    EXPECT_EQ(FindInteractable(ui->GetCanvas().Root(), "group/ok"), &b);
    EXPECT_EQ(FindInteractable(ui->GetCanvas().Root(), "k"), nullptr);  // whole names only
    clicks = 0;
    std::string error;
    EXPECT_TRUE(TapWidget(rt, ui->GetCanvas().Root(), "ok", &error));
    EXPECT_EQ(clicks, 1);
    b.active = false;
    EXPECT_FALSE(TapWidget(rt, ui->GetCanvas().Root(), "ok", &error));
    EXPECT_EQ(error, "no visible, interactable widget named ok");
}

TEST_F(UiFixture, ButtonPressesDownAndSpringsBack) {
    int clicks = 0;
    Button& b = AddButton(*screen, "b", {100, 100}, &clicks);
    Settle();
    rt.TouchDown({150, 130});
    rt.Step();
    EXPECT_TRUE(b.IsPressed());
    // The extra 0.02 s is more than one 1/60 s frame, so the press animation has surely ended and
    // the amount is exactly 1.
    rt.RunFor(Button::PRESS_TIME + 0.02f);
    EXPECT_FLOAT_EQ(b.PressAmount(), 1.0f);
    EXPECT_NEAR(b.ScreenRect().width, 120 * Button::PRESS_SCALE, 0.01f);
    // Lifted elsewhere: no click, and the look returns.
    rt.TouchMove({400, 800});
    rt.Step();
    rt.TouchUp({400, 800});
    rt.Step();
    EXPECT_EQ(clicks, 0);
    // The amount is 1 when pressed and 0 at rest, so a value below 0 means the button briefly grew
    // past its normal size.
    float lowest = 1;
    for (int i = 0; i < 30; ++i) {
        rt.Step();
        lowest = std::min(lowest, b.PressAmount());
    }
    EXPECT_LT(lowest, 0.0f);  // ease-out-back overshoots past the rest size
    EXPECT_FLOAT_EQ(b.PressAmount(), 0.0f);
}

TEST_F(UiFixture, ButtonLooksFollowItsState) {
    int clicks = 0;
    Button& b = AddButton(*screen, "b", {100, 100}, &clicks);
    const glm::vec4 gold{0.96f, 0.77f, 0.26f, 1};
    b.normalColor = gold;
    rt.Step();
    EXPECT_EQ(b.color, gold);
    rt.TouchDown({150, 130});
    // No pressedColor is set yet, so the pressed look is derived from normalColor: red goes from
    // 0.96 to about 0.845. Setting one replaces that while the button is still held.
    rt.RunFor(0.2f);
    EXPECT_NEAR(b.color.r, gold.r * 0.88f, 1e-5f) << "pressed: darker";
    b.pressedColor = {0.85f, 0.66f, 0.13f, 1};
    rt.Step();
    EXPECT_EQ(b.color, b.pressedColor);
    rt.TouchUp({150, 130});
    rt.Step();
    b.interactable = false;
    rt.Step();
    EXPECT_EQ(b.color, (glm::vec4{gold.r, gold.g, gold.b, 0.45f})) << "disabled: the same colour, faded";
    TapAt(rt, {150, 130});
    // The one click comes from the earlier lift over the button; the tap on the disabled button
    // adds none.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, TogglesInAGroupActLikeTabs) {
    auto& tabs = screen->Add<ToggleGroup>("tabs");
    tabs.Stretch();
    int changes = 0;
    tabs.onChanged = [&](int) { ++changes; };
    Toggle* t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = &tabs.Add<Toggle>("tab" + std::to_string(i));
        t[i]->Place({0, 0}, {10 + 130.0f * i, 10}, {120, 60});
        t[i]->pivot = {0, 0};
        t[i]->SetGroup(&tabs);
    }
    // The second argument keeps this quiet: changes ends at 1, which is the first tap on the third
    // tab alone.
    t[0]->SetOn(true, false);
    Settle();
    TapAt(rt, ScreenCenter(*t[2]));
    EXPECT_EQ(tabs.ActiveIndex(), 2);
    EXPECT_FALSE(t[0]->IsOn());
    TapAt(rt, ScreenCenter(*t[2]));  // the open tab stays open
    EXPECT_EQ(tabs.ActiveIndex(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(UiFixture, SliderFollowsTheFinger) {
    auto& s = screen->Add<Slider>("volume");
    s.Place({0, 0}, {0, 200}, {228, 48});
    s.pivot = {0, 0};
    // Half a handle is kept free at each end, leaving 228 - 28 = 200 units of travel. A tap at x
    // 114 gives (114 - 14) / 200 = 0.5.
    s.handleSize = 28;  // track from 14 to 214
    float last = -1;
    s.onValueChanged = [&](float v) { last = v; };
    Settle();
    TapAt(rt, {114, 224});
    EXPECT_NEAR(s.Value(), 0.5f, 0.01f);
    // The finger ends far right of the slider, which keeps following it and stops at 1.
    DragAlong(rt, {114, 224}, {500, 224}, 0.2f);
    EXPECT_FLOAT_EQ(s.Value(), 1.0f);
    EXPECT_FLOAT_EQ(last, 1.0f);
}

// Twenty rows of 100 units make 2000 units of content in a 400 unit viewport, so the offset can
// run from 0 to 1600. At offset 0, row0 fills the top, y 300 to 400, and lower rows follow
// downwards.
struct ScrollFixture : UiFixture {
    ScrollArea* scroll = nullptr;
    int clicks = 0;
    void SetUp() override {
        // Must come first: screen is null until the base has built the canvas.
        UiFixture::SetUp();
        scroll = &screen->Add<ScrollArea>("list");
        scroll->Place({0, 0}, {0, 0}, {540, 400});
        scroll->pivot = {0, 0};
        Widget& content = scroll->Content();
        auto& rows = content.Add<LinearLayout>("rows");
        rows.anchorMin = rows.anchorMax = rows.pivot = {0, 1};
        content.sizeDelta = {540, 2000};
        rows.sizeDelta = {540, 2000};
        for (int i = 0; i < 20; ++i) {
            auto& row = rows.Add<Button>("row" + std::to_string(i));
            row.sizeDelta = {540, 100};
            row.onClick = [this] { ++clicks; };
        }
        Settle();
    }
};

TEST_F(ScrollFixture, ASmallMoveIsATapAndALongerOneScrollsWithoutClicking) {
    // Below the threshold of 10 canvas units: still a tap on the row.
    DragAlong(rt, {270, 150}, {270, 156}, 0.1f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(scroll->Offset().y, 0);
    DragAlong(rt, {270, 100}, {270, 300}, 0.3f);
    EXPECT_EQ(clicks, 1);
    // Asks for 150 of the 200 units, so a little of the drag may pass before scrolling starts. The
    // click count stays at 1 because this drag adds none.
    EXPECT_GT(scroll->Offset().y, 150);
}

TEST_F(ScrollFixture, AFlickGlidesOnAndSlowsDown) {
    DragAlong(rt, {270, 50}, {270, 350}, 0.1f);
    const float atLift = scroll->Offset().y;
    const float v0 = scroll->Velocity().y;
    EXPECT_GT(v0, 1000);  // 300 units in a tenth of a second
    // With exponential decay, a lift speed of 3000 would glide about 3000 * (1 - 0.367) / 2 = 950
    // units in this time. That is well over the 200 asked for, yet from an offset near 300 it
    // stays short of the end at 1600, so the speed checks see the slowdown and not the stop.
    rt.RunFor(0.5f);
    const float v1 = scroll->Velocity().y;
    EXPECT_GT(scroll->Offset().y, atLift + 200);
    EXPECT_LT(v1, v0 * 0.5f);  // 0.135 per second: about 37 % left after half a second
    EXPECT_GT(v1, v0 * 0.25f);
    rt.RunFor(10);
    // Exactly zero, so the list comes to rest and does not creep on.
    EXPECT_FLOAT_EQ(scroll->Velocity().y, 0);
    // However hard the flick, it ends at the last row (1600 = 2000 - 400).
    EXPECT_LE(scroll->Offset().y, 1600.01f);
}

TEST_F(ScrollFixture, DraggedPastTheEndItStretchesAndSpringsBack) {
    // A negative offset means the list is pulled below its top edge. Moving in ten steps with a
    // frame each lets the list follow the finger as a real drag would.
    rt.TouchDown({270, 300});
    rt.Step();
    for (int i = 1; i <= 10; ++i) {
        rt.TouchMove({270, 300 - 30.0f * i});  // pulling the top down, 300 units
        rt.Step();
    }
    // Resistance: it moves less than the finger.
    EXPECT_LT(scroll->Offset().y, 0);
    EXPECT_GT(scroll->Offset().y, -300 + 100);
    rt.TouchUp({270, 0});
    rt.Step();
    rt.RunFor(1.0f);
    EXPECT_NEAR(scroll->Offset().y, 0, 0.01f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollFixture, RowsOutsideTheViewportAreClippedFromTaps) {
    // The list moved up to 400..800: row 4 lies just below it, on screen but cut off.
    scroll->anchoredPosition = {0, 400};
    Settle();
    Widget* row3 = scroll->Content().Find("rows/row3");
    Widget* row4 = scroll->Content().Find("rows/row4");
    ASSERT_TRUE(row3 && row4);
    EXPECT_NEAR(ScreenCenter(*row4).y, 350, 0.01f);
    // Null and not a widget behind it: neither the clipped row nor the plain screen widget takes
    // the ray.
    EXPECT_EQ(ui->GetCanvas().Raycast({270, 350}), nullptr);
    EXPECT_EQ(ui->GetCanvas().Raycast({270, 450}), row3);
}

TEST_F(ScrollFixture, TheDumpListsWhatIsOnScreen) {
    // The checks search the raw text without parsing it, so they depend on the dump's spacing
    // after each colon as well as on the widget names.
    const std::string json = DumpTree(ui->GetCanvas().Root());
    EXPECT_NE(json.find("\"path\": \"canvas/safe/screen/list/content/rows/row0\""), std::string::npos);
    EXPECT_NE(json.find("\"type\": \"ScrollArea\""), std::string::npos);
    EXPECT_NE(json.find("\"interactable\": true"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(UiFixture, AWidgetDestroyedWhileHeldOrByItsOwnClickIsLetGo) {
    int clicks = 0;
    Button& b = AddButton(*screen, "close", {100, 100}, &clicks);
    b.onClick = [&] {
        ++clicks;
        // Removal may destroy the button together with the onClick that holds this lambda, so it
        // has to be the last thing done here.
        screen->RemoveChild(b);  // the window closes itself
    };
    Settle();
    TapAt(rt, {150, 130});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(screen->Children().empty());
    // Pressed, then removed by something else before the lift.
    Button& other = AddButton(*screen, "other", {100, 100}, &clicks);
    Settle();
    rt.TouchDown({150, 130});
    rt.Step();
    ASSERT_EQ(ui->Events().Pressed(), &other);
    screen->RemoveChild(other);
    // No frame runs between the removal and this check, so the held pointer must be cleared by the
    // removal itself, or the lift would reach a destroyed widget.
    EXPECT_EQ(ui->Events().Pressed(), nullptr);
    rt.TouchUp({150, 130});
    rt.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, AHorizontalListScrollsSidewaysAndStopsAtItsEnd) {
    auto& strip = screen->Add<ScrollArea>("strip");
    strip.Place({0, 0}, {0, 500}, {540, 120});
    strip.pivot = {0, 0};
    strip.horizontal = true;
    strip.vertical = false;
    strip.Content().sizeDelta = {1500, 120};
    Settle();
    // Dragging left makes the x offset negative, whereas dragging up makes the y offset positive.
    DragAlong(rt, {400, 560}, {100, 600}, 0.5f);
    EXPECT_LT(strip.Offset().x, -200);
    EXPECT_FLOAT_EQ(strip.Offset().y, 0);  // the vertical part of the drag is ignored
    // Four quick drags of 480 units ask for 1920, twice the 960 units there are, so the strip must
    // run into its end and settle there.
    for (int i = 0; i < 4; ++i) DragAlong(rt, {500, 560}, {20, 560}, 0.05f);
    rt.RunFor(3);
    EXPECT_NEAR(strip.Offset().x, -(1500 - 540), 0.01f);
    EXPECT_NEAR(strip.NormalizedPosition().x, 1, 1e-4f);
}

}  // namespace

namespace {

TEST_F(UiFixture, WhereCanvasesOverlapTheOneOnTopTakesTheTouch) {
    int below = 0, above = 0;
    AddButton(*screen, "below", {100, 100}, &below);
    auto& top = rt.GetScene().CreateObject("popup").AddComponent<UiCanvas>();
    top.sortingOrder = 10;
    AddButton(top.GetCanvas().Root(), "above", {160, 130}, &above);
    Settle();
    TapAt(rt, {200, 150});  // on both
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // The lower canvas still gets what the upper one has nothing at.
    TapAt(rt, {110, 110});
    EXPECT_EQ(below, 1);
    // Now below the first canvas. There is no Settle before the next tap, so the new order has to
    // hold by the time that tap lands.
    top.sortingOrder = -1;
    TapAt(rt, {200, 150});
    EXPECT_EQ(below, 2);
    EXPECT_EQ(above, 1);
}

}  // namespace
