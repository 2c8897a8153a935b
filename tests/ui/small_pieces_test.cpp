// The small UI pieces: the safe-area fitter, tab labels, the spinner and the
// colour helper, on widgets made in code.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/WidgetNode.h"
#include "ui/SafeAreaHandler.h"
#include "ui/Spinner.h"
#include "ui/TabLabel.h"
#include "ui/UIHelpers.h"

using Engine::GameObject;
using Engine::Ui::CreateWidgetFor;

namespace {

// Checks four small UI components against numbers worked out by hand, on one headless runtime and
// one canvas per test. Child hangs a new object with a widget under the canvas or a given parent,
// and the test then adds the component it is about. Time moves only when a test calls Step or
// RunFor, so a check placed before such a call sees the state before the component's next frame.
// Console logging is switched off for the length of each test.
class SmallPieces : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        canvasObject = &rt.GetScene().CreateObject("canvas");
        canvas = &canvasObject->AddComponent<Engine::Ui::UiCanvas>();
    }
    void TearDown() override { Engine::Log::SetConsole(true); }
    GameObject& Child(const std::string& name, const std::string& type, GameObject* parent = nullptr) {
        GameObject& o = rt.GetScene().CreateObject(name, &(parent ? parent : canvasObject)->transform());
        CreateWidgetFor(o, type);
        return o;
    }
    // Lays the canvas out for the present screen and safe area before reading the root's size, so
    // a caller gets fresh numbers without stepping a frame. The result is in canvas units, not
    // pixels.
    glm::vec2 CanvasSize() {
        const Engine::Screen& s = rt.GetScreen();
        canvas->GetCanvas().Layout(s.Width(), s.Height(), s.SafeArea());
        return canvas->GetCanvas().Root().sizeDelta;
    }

    Engine::HeadlessRuntime rt;
    GameObject* canvasObject = nullptr;
    Engine::Ui::UiCanvas* canvas = nullptr;
};

TEST_F(SmallPieces, SafeAreaKeepsMinimumInsetsAndSymmetricSides) {
    // The insets are what the fitter should leave free, after its minimums. In the third row the
    // safe area starts at 60 and is 1000 wide, which leaves 60 on the left and 1080 - 1060 = 20 on
    // the right; with symmetry both become 60, without it they stay 60 and 20. The second row
    // leaves 68 and 120 at the two ends and expects 120 at both although symmetry is off: the flag
    // concerns the sides.
    struct Case {
        Engine::Rect safe;
        bool symmetry;
        float left, right, top, bottom;  // screen pixels
    };
    // A 1080x2340 phone: notch or not, the top keeps 60 px and the bottom 50 px at least.
    const Case cases[] = {
        {{0, 0, 1080, 2340}, true, 0, 0, 60, 50},
        {{0, 68, 1080, 2340 - 68 - 120}, false, 0, 0, 120, 120},
        {{60, 0, 1000, 2340}, true, 60, 60, 60, 50},    // the wider side on both sides
        {{60, 0, 1000, 2340}, false, 60, 20, 60, 50},   // exactly the safe width
    };
    GameObject& root = Child("root", "Widget");
    auto& fitter = root.AddComponent<Darts::SafeAreaHandler>();
    rt.GetScreen().SetSize(1080, 2340);
    for (const Case& c : cases) {
        rt.GetScreen().SetSafeArea(c.safe);
        fitter.SetHorizontalSymmetry(c.symmetry);
        const glm::vec2 size = CanvasSize();
        // Canvas units per screen pixel on each axis. The table is in pixels and the widget in
        // canvas units, so every expected value is multiplied by one of these.
        const float kx = size.x / 1080, ky = size.y / 2340;
        Engine::Ui::Widget& w = *Engine::Ui::WidgetNode::Of(root);
        EXPECT_NEAR(w.anchoredPosition.x, c.left * kx, 0.01f);
        EXPECT_NEAR(w.sizeDelta.x, (1080 - c.left - c.right) * kx, 0.01f);
        EXPECT_NEAR(fitter.TopEdge(), c.top * ky, 0.01f);
        EXPECT_NEAR(w.sizeDelta.y, (2340 - c.top - c.bottom) * ky, 0.01f);
    }
}

TEST_F(SmallPieces, SafeAreaRefitsATenthOfASecondAfterTheScreenTurns) {
    GameObject& root = Child("root", "Widget");
    auto& fitter = root.AddComponent<Darts::SafeAreaHandler>();
    fitter.SetHorizontalSymmetry(false);
    rt.Step();
    const float before = Engine::Ui::WidgetNode::Of(root)->sizeDelta.x;
    rt.GetScreen().SetSize(960, 540);
    rt.RunFor(0.05f);
    // At 0.05 s the old width must still stand; the next run brings the total to 0.15 s, past the
    // tenth of a second.
    EXPECT_FLOAT_EQ(Engine::Ui::WidgetNode::Of(root)->sizeDelta.x, before);
    rt.RunFor(0.1f);
    EXPECT_NEAR(Engine::Ui::WidgetNode::Of(root)->sizeDelta.x, CanvasSize().x, 0.01f);
}

TEST_F(SmallPieces, ATabLabelTakesItsTogglesLookOnTheNextFrame) {
    GameObject& tab = Child("tab", "Toggle");
    GameObject& caption = Child("caption", "Text", &tab);
    auto& label = caption.AddComponent<Darts::TabLabel>();
    label.activeColor = {1, 0, 0, 1};
    label.inactiveColor = {0, 0, 1, 1};
    label.maxFontSizeActive = 30;
    label.activeOffset = {0, 4};
    auto* text = Engine::Ui::WidgetNode::Of<Engine::Ui::Text>(caption);
    // Set before the first frame, so this is the resting place the label adds its offset to: (10,
    // 0) + (0, 4) = (10, 4) while the tab is on.
    text->anchoredPosition = {10, 0};
    rt.Step();
    EXPECT_EQ(text->color, label.inactiveColor);

    Engine::Ui::WidgetNode::Of<Engine::Ui::Toggle>(tab)->SetOn(true);
    // Switching the toggle alone changes nothing yet; the label follows in the next frame.
    EXPECT_EQ(text->color, label.inactiveColor);
    rt.Step();
    EXPECT_EQ(text->color, label.activeColor);
    EXPECT_EQ(text->maxSize, 30);
    EXPECT_EQ(text->anchoredPosition, glm::vec2(10, 4));
    Engine::Ui::WidgetNode::Of<Engine::Ui::Toggle>(tab)->SetOn(false);
    rt.Step();
    // Back at exactly (10, 0): the offset is taken from the resting place and does not add up over
    // switches.
    EXPECT_EQ(text->anchoredPosition, glm::vec2(10, 0));
}

TEST_F(SmallPieces, SpinnerTurnsClockwiseAndFadesInAndOut) {
    GameObject& o = Child("spinner", "OpacityGroup");
    auto& spinner = o.AddComponent<Darts::Spinner>();
    rt.Step();
    EXPECT_EQ(spinner.Alpha(), 0.0f);
    spinner.Activate(true);
    rt.RunFor(0.25f);
    // Half the opacity after a quarter of a second means a full fade takes about half a second.
    // The runs of 0.3 s more and of 0.6 s below are chosen to outlast it.
    EXPECT_NEAR(spinner.Alpha(), 0.5f, 0.05f);
    // Clockwise is negative. A quarter turn would be -90, and the bound of -60 leaves room for
    // frame steps.
    EXPECT_LT(spinner.Rotation(), -60.0f) << "a quarter turn clockwise";
    rt.RunFor(0.3f);
    EXPECT_NEAR(spinner.Alpha(), 1.0f, 1e-4);
    spinner.Activate(false);
    rt.RunFor(0.6f);
    // Once faded out, the spinner has switched its own object off.
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(spinner.Alpha(), 0.0f);
}

TEST_F(SmallPieces, SetAlphaKeepsTheColour) {
    GameObject& o = Child("image", "Image");
    auto* image = Engine::Ui::WidgetNode::Of<Engine::Ui::Image>(o);
    image->color = {0.2f, 0.4f, 0.6f, 1};
    Darts::UIHelpers::SetAlpha(image, 0.25f);
    EXPECT_EQ(image->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.25f));
    Darts::UIHelpers::SetAlpha(nullptr, 0.5f);  // nothing to do
}

}  // namespace
