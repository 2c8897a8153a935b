// A test screen of the widget toolkit drawn with GL offscreen: panels,
// nine-slice, text with icons, a pill button, a slider, tabs and a progress
// ring. Checks pixels that must hold and writes the picture (to
// $DARTS_SCREENSHOT_DIR when set) for a person to look at. Skips when no GL
// context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCanvas.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

// Eight digits end in alpha: EB is 235 / 255, about 0.92, so the panel lets a little of the
// background through.
const glm::vec4 NIGHT = *ParseColor("#14161C"), PANEL = *ParseColor("#1E2129EB"), GOLD = *ParseColor("#F5C542"),
                CHALK = *ParseColor("#F4EFE3"), ASH = *ParseColor("#9AA0AA"), CYAN = *ParseColor("#39C6E6");

// A white ring on transparent, for progress rings.
Sprite MakeRing() {
    auto t = std::make_shared<Texture>();
    const int n = 128;
    t->Resize(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float r = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f);
            // Opaque for distances from 46.5 to 61.5 and fading over one pixel at each edge: at 46
            // or 62 the alpha is 0.5. The half pixels above measure from pixel centres.
            const float a = std::clamp(std::min(r - 46.0f, 62.0f - r) + 0.5f, 0.0f, 1.0f);
            std::uint8_t* p = t->At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255);
        }
    // The sprite refers to its texture by name, so the texture has to be registered under the same
    // name.
    Textures::Register("test:ring", t);
    Sprite s;
    s.texture = "test:ring";
    s.size = {n, n};
    return s;
}

// A framed panel for nine-slicing: a 4 px cyan frame round a dark middle, 32x32.
Sprite MakeFrame() {
    auto t = std::make_shared<Texture>();
    t->Resize(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool edge = x < 4 || y < 4 || x >= 28 || y >= 28;
            std::uint8_t* p = t->At(x, y);
            p[0] = edge ? 0x39 : 0x1E;
            p[1] = edge ? 0xC6 : 0x21;
            p[2] = edge ? 0xE6 : 0x29;
            p[3] = 255;
        }
    t->mipmaps = false;
    Textures::Register("test:frame", t);
    Sprite s;
    s.texture = "test:frame";
    s.size = {32, 32};
    // Wider than the 4 px frame, so the cyan lies wholly in the part that nine-slicing does not
    // stretch.
    s.border = {8, 8, 8, 8};
    return s;
}

// Members are destroyed in reverse order, which matters here: the renderer goes before the device
// and runtime it was built on, and the window with the GL context goes last.
struct UiDraw : ::testing::Test {
    std::unique_ptr<Window> window;
    std::unique_ptr<HeadlessRuntime> rt;
    std::unique_ptr<Gl::GlRenderDevice> device;
    std::unique_ptr<SceneRenderer> renderer;
    UiCanvas* ui = nullptr;
    Texture shot;
    glm::ivec2 size{540, 960};

    void SetUp() override {
        // The final 0 keeps a driver that the caller has already chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        WindowOptions wo;
        wo.width = size.x;
        wo.height = size.y;
        window = Sdl::SdlWindow::Open(wo, &error);
        // Skipping in SetUp keeps the test body from running, so the null members below are never
        // used.
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        RuntimeOptions ro;
        ro.dataDir = ::testing::TempDir();
        // Taken from the window and not from the request, since the drawable may come out in
        // another size.
        ro.screenWidth = window->DrawableSize().x;
        ro.screenHeight = window->DrawableSize().y;
        rt = std::make_unique<HeadlessRuntime>(ro);
        device = std::make_unique<Gl::GlRenderDevice>();
        renderer = std::make_unique<SceneRenderer>(*rt, *device);
        // Without this variable no icons are loaded; the pixel checks do not look at them.
        if (const char* assets = std::getenv("DARTS_ASSETS")) SpriteAtlases::Load(std::string(assets) + "/atlases", "icons");
        ui = &rt->GetScene().CreateObject("ui").AddComponent<UiCanvas>();
    }
    // The atlases are shared by the whole process, so they would otherwise stay loaded for later
    // tests.
    void TearDown() override { SpriteAtlases::Clear(); }

    void Snap(const char* file) {
        // The order counts: the frame lays out new widgets, then they are drawn, and only finished
        // drawing is read back. At reads from shot, so call this first.
        rt->Step();
        renderer->RenderNow();
        device->Finish();
        ASSERT_TRUE(device->ReadPixels(shot));
        const char* dir = std::getenv("DARTS_SCREENSHOT_DIR");
        const std::string out = std::string(dir && *dir ? dir : ::testing::TempDir().c_str()) + "/" + file;
        rt->Images().WritePng(shot, out, nullptr);
    }
    // Pixel at canvas coordinates (540x960 reference, bottom-left origin).
    glm::vec3 At(glm::vec2 canvas) {
        // At a scale of 2, canvas point (40, 520) is pixel (80, 1040).
        const float k = ui->GetCanvas().ScaleFactor();
        const std::uint8_t* p = shot.At(static_cast<int>(canvas.x * k), static_cast<int>(canvas.y * k));
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
};

// Compares colour only and ignores alpha. The tolerance is a distance with channels from 0 to 1,
// so 0.06 allows about 15 of 255 levels in a single channel.
bool Near(glm::vec3 a, glm::vec4 b, float tol = 0.06f) { return glm::distance(a, glm::vec3(b)) < tol; }

// The pixel checks rely on the positions set here, so move both together. Widgets added later are
// drawn over earlier ones, which is why the background comes first.
void BuildTestScreen(Widget& safe) {
    auto& bg = safe.Add<Image>("background");
    bg.Stretch();
    bg.color = NIGHT;

    auto& panel = safe.Add<Image>("panel");
    panel.SetAnchors({0, 1}, {1, 1});
    panel.pivot = {0.5f, 1};
    // Offsets count from the top edge: on a 960 unit high canvas the panel spans y 504 to 944 and
    // x 16 to 524.
    panel.SetOffsets({16, -456}, {-16, -16});
    panel.color = PANEL;
    panel.cornerRadius = 16;
    panel.shadowColor = {0, 0, 0, 0.35f};

    auto& title = panel.Add<Text>("title");
    title.SetAnchors({0, 1}, {1, 1});
    title.pivot = {0.5f, 1};
    title.SetOffsets({24, -80}, {-24, -16});
    title.font = "display";
    title.fontSize = 48;
    title.color = CHALK;
    title.SetText("SETTINGS");

    auto& body = panel.Add<Text>("body");
    body.SetAnchors({0, 1}, {1, 1});
    body.pivot = {0.5f, 1};
    body.SetOffsets({24, -200}, {-24, -88});
    body.fontSize = 18;
    body.vAlign = VAlign::TOP;
    body.color = ASH;
    body.SetText("You won <color=#F5C542>12.345</color> <sprite name=\"icon_cash\"> and "
                 "<color=#39C6E6>250</color> <sprite name=\"icon_xp\">. Read the <link=\"terms\"><color=#39C6E6>terms</color></link>, "
                 "<s>old price</s> and a <size=28>bigger</size> word; a long line wraps inside the panel.");

    auto& slider = panel.Add<Slider>("volume");
    slider.SetAnchors({0, 1}, {1, 1});
    slider.pivot = {0.5f, 1};
    slider.SetOffsets({24, -264}, {-24, -216});
    slider.SetValue(0.65f);

    auto& tabs = panel.Add<LinearLayout>("tabs", LinearLayout::Direction::HORIZONTAL);
    tabs.SetAnchors({0, 1}, {1, 1});
    tabs.pivot = {0.5f, 1};
    tabs.SetOffsets({24, -336}, {-24, -288});
    tabs.spacing = 8;
    tabs.expandMain = true;
    // Placed beside the row and not in it, so the layout does not give it space like a tab; the
    // toggles join it through SetGroup.
    auto& group = panel.Add<ToggleGroup>("group");
    const char* names[] = {"RULES", "SCORING"};
    for (int i = 0; i < 2; ++i) {
        auto& t = tabs.Add<Toggle>(names[i]);
        t.sizeDelta = {0, 48};
        t.cornerRadius = 12;
        t.onColor = CYAN;
        t.offColor = *ParseColor("#2A2E38");
        t.SetGroup(&group);
        auto& label = t.Add<Text>("label");
        label.Stretch();
        label.font = "text-bold";
        label.fontSize = 18;
        label.hAlign = HAlign::CENTER;
        label.color = CHALK;
        label.SetText(names[i]);
    }
    // The cast holds because only toggles are added to this row. It runs after the loop, when both
    // are in the group.
    static_cast<Toggle*>(tabs.Children()[0].get())->SetOn(true, false);

    auto& frame = safe.Add<Image>("frame");
    frame.Place({0, 0}, {16, 200}, {240, 200});
    frame.pivot = {0, 0};
    frame.SetSprite(MakeFrame());
    frame.type = Image::Type::SLICED;

    auto& ring = safe.Add<Image>("ring");
    // Anchored at the lower right: the right edge is at 540 - 56 = 484, so the centre is at x 404,
    // y 300, as the checks expect.
    ring.Place({1, 0}, {-56, 300}, {160, 160});
    ring.pivot = {1, 0.5f};
    ring.SetSprite(MakeRing());
    ring.type = Image::Type::FILLED;
    ring.fillMethod = Image::FillMethod::RADIAL;
    // 70 % of a turn is 252 degrees. 3 o'clock, at 90, is filled; half past 10, at 315, is not.
    ring.fillAmount = 0.7f;
    ring.color = GOLD;

    auto& play = safe.Add<Button>("play");
    play.SetAnchors({0, 0}, {1, 0});
    play.pivot = {0.5f, 0};
    play.SetOffsets({16, 40}, {-16, 100});
    play.cornerRadius = 28;
    play.normalColor = GOLD;
    play.pressedColor = *ParseColor("#D9A920");
    auto& playLabel = play.Add<Text>("label");
    playLabel.Stretch();
    playLabel.font = "text-bold";
    playLabel.fontSize = 20;
    playLabel.hAlign = HAlign::CENTER;
    playLabel.color = NIGHT;
    playLabel.SetText("PLAY");
}

TEST_F(UiDraw, TestScreenLooksAsDrawn) {
    BuildTestScreen(ui->GetCanvas().SafeArea());
    Snap("ui_test_screen.png");

    EXPECT_TRUE(Near(At({8, 600}), NIGHT)) << "background";
    EXPECT_TRUE(Near(At({40, 520}), PANEL, 0.08f)) << "panel body";
    EXPECT_TRUE(Near(At({17, 943}), NIGHT, 0.08f)) << "the panel's rounded corner leaves the background";
    // Near the lower edge, clear of the centred label.
    EXPECT_TRUE(Near(At({270, 46}), GOLD)) << "button";
    // The corner circle has its centre at (44, 68) and radius 28; this point is about 35 away, so
    // it lies outside the button.
    EXPECT_TRUE(Near(At({19, 43}), NIGHT, 0.08f)) << "pill ends are round";
    // Nine-slice: the 8 px border stays 8 px wide on a 240x200 panel; the middle is dark.
    EXPECT_TRUE(Near(At({18, 300}), CYAN, 0.1f)) << "left border";
    EXPECT_TRUE(Near(At({30, 300}), *ParseColor("#1E2129"), 0.1f)) << "stretched middle";
    // The ring: filled clockwise from 12 o'clock to 70 %: right side gold, upper left still empty.
    const glm::vec2 c{540 - 56 - 80, 300};
    // The texture is drawn at 160 / 128 = 1.25 times its size, so the band runs from about 57 to
    // 78 units and 67 is near its middle.
    EXPECT_TRUE(Near(At(c + glm::vec2(67, 0)), GOLD, 0.1f)) << "ring at 3 o'clock";
    EXPECT_TRUE(Near(At(c + glm::vec2(-47, 47)), NIGHT, 0.1f)) << "ring at half past 10 is not filled yet";
    EXPECT_TRUE(Near(At(c), NIGHT, 0.1f)) << "ring's hole";
    // The title is drawn: some pixels in its box are chalk.
    int chalk = 0;
    // Samples 130 by 25 points. Counting light ones shows that text is there without tying the
    // test to exact glyph shapes.
    for (int x = 40; x < 300; x += 2)
        for (int y = 880; y < 930; y += 2) chalk += Near(At({static_cast<float>(x), static_cast<float>(y)}), CHALK, 0.15f);
    EXPECT_GT(chalk, 30) << "title text";
}

// A tall phone with a notch: the screen keeps to the safe area and its text stays crisp at 2x.
struct UiDrawTall : UiDraw {
    // Set in the constructor because SetUp opens the window with this size.
    UiDrawTall() { size = {1080, 2340}; }
};

TEST_F(UiDrawTall, TestScreenKeepsToTheSafeArea) {
    if (window->DrawableSize() != size) GTEST_SKIP() << "the offscreen window is not 1080x2340";
    // Leaves 68 px free at the bottom and 120 at the top, so the area ends at y 2220: the first
    // sample, at 2280, is above it and the second, at 2210, just inside.
    rt->GetScreen().SetSafeArea({0, 68, 1080, 2340 - 68 - 120});
    BuildTestScreen(ui->GetCanvas().SafeArea());
    Snap("ui_test_screen_tall.png");
    const std::uint8_t* notch = shot.At(540, 2340 - 60);
    const std::uint8_t* below = shot.At(20, 2340 - 130);
    EXPECT_LT(notch[0] + notch[1] + notch[2], 30) << "nothing is drawn under the notch";
    // Only blue is compared, with the 0x1C of the background colour. At x 20 the sample lies left
    // of the panel, which starts at 32 px.
    EXPECT_NEAR(below[2], 0x1C, 6) << "the background starts below it";
}

}  // namespace
