// Each screen of the game built from its documents and drawn with GL
// offscreen, at the reference phone size and on a tall phone with a notch,
// in English and German. Checks pixels that must hold and writes the
// pictures (to $DARTS_SCREENSHOT_DIR when set) for a person to look at.
// Skips when no GL context can be made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/Settings.h"
#include "ui/Blende.h"
#include "ui/InstructionsWindow.h"
#include "ui/MessageBox.h"
#include "ui/StartScreen.h"
#include "ui/UIController.h"
#include "ui/UIDocuments.h"

using namespace Engine;
using Darts::UIController;

namespace {

// The suffix ends up in the picture's file name, the data folder and the choice of test name, so
// each look needs its own.
struct Look {
    glm::ivec2 size;
    std::string language;
    std::string suffix;
};

class Screens : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. This has to come
        // before the window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetConsole(false);
        const Look& look = GetParam();
        std::string error;
        WindowOptions wo;
        wo.width = look.size.x;
        wo.height = look.size.y;
        window = Sdl::SdlWindow::Open(wo, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        // The pixel checks and pictures are meant for the exact size, so another size skips the
        // test instead of failing it.
        if (window->DrawableSize() != look.size) GTEST_SKIP() << "the offscreen window is not the size asked for";
        RuntimeOptions ro;
        ro.dataDir = ::testing::TempDir() + "/screens-" + std::to_string(::getpid()) + look.suffix;
        std::filesystem::remove_all(ro.dataDir);
        ro.screenWidth = look.size.x;
        ro.screenHeight = look.size.y;
        rt = std::make_unique<HeadlessRuntime>(ro);
        // Only the tall look is higher than 2000. Its safe area keeps 68 pixels free at one end
        // and 120 at the other, which leaves 2340 - 68 - 120 = 2152.
        if (look.size.y > 2000) rt->GetScreen().SetSafeArea({0, 68, 1080.0f, 2340.0f - 68 - 120});
        // Set before the settings and the UI are created, so they are built with the look's
        // language already in place.
        rt->App().SetSystemLanguage(look.language);
        device = std::make_unique<Gl::GlRenderDevice>();
        renderer = std::make_unique<SceneRenderer>(*rt, *device);
        Ui::SpriteAtlases::Load(rt->GetResources().Directory() + "/atlases", "icons");
        Engine::Instance<Darts::Settings>();
        Darts::BuildUIRoot(*rt);
        rt->Step();
        ui = ExistingInstance<UIController>();
        // No start-up flow runs here. The fixture's own property stands in for it and reports a
        // finished sign-in.
        ui->startScreenUI->GetComponent<Darts::StartScreen>()->SetLoginState(&login);
        ui->SetStateImmediately(UIController::State::START_SCREEN);
    }
    void TearDown() override {
        // The start screen was given the address of login, which is declared after rt and would be
        // destroyed before it, so the runtime goes first. After a skipped SetUp rt may still be
        // null, and the reset then does nothing.
        rt.reset();
        Ui::SpriteAtlases::Clear();
        Log::SetConsole(true);
    }

    // Runs one more frame, draws it and waits for GL to finish before reading the pixels back into
    // shot. At and Share read that picture, so a test must call this first.
    void Snap(const std::string& name) {
        rt->Step();
        renderer->RenderNow();
        device->Finish();
        ASSERT_TRUE(device->ReadPixels(shot));
        // An unset and an empty variable both fall back to the test's temporary folder.
        const char* dir = std::getenv("DARTS_SCREENSHOT_DIR");
        const std::string out =
            std::string(dir && *dir ? dir : ::testing::TempDir().c_str()) + "/" + name + GetParam().suffix + ".png";
        rt->Images().WritePng(shot, out, nullptr);
    }
    // Pixel at a fraction of the screen (bottom-left origin), 0..1 per channel.
    glm::vec3 At(float fx, float fy) {
        // Scaling by size - 1 keeps a fraction of 1 inside the picture: at a width of 540, 1.0
        // gives column 539 and 0.5 gives 269.
        const std::uint8_t* p = shot.At(static_cast<int>(fx * (shot.width - 1)), static_cast<int>(fy * (shot.height - 1)));
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    // Share of pixels in a band of rows that are close to `color`.
    float Share(float fy0, float fy1, glm::vec3 color) {
        // Samples a grid instead of reading every pixel, leaving out 2% at the left and right. The
        // band from 0.15 to 0.30 gives roughly 38 rows of 96 points, so a share of 0.01 is about
        // 37 hits. The band must not be empty, as the result is divided by the number of samples.
        int hits = 0, all = 0;
        for (float fy = fy0; fy < fy1; fy += 0.004f)
            for (float fx = 0.02f; fx < 0.98f; fx += 0.01f, ++all) hits += glm::distance(At(fx, fy), color) < 0.12f;
        return static_cast<float>(hits) / static_cast<float>(all);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<HeadlessRuntime> rt;
    std::unique_ptr<Gl::GlRenderDevice> device;
    std::unique_ptr<SceneRenderer> renderer;
    Texture shot;
    UIController* ui = nullptr;
    Rx::Property<Darts::StartupFlow::LoginState> login{Darts::StartupFlow::LoginState::SUCCESS};
};

const glm::vec3 GOLD{0xF5 / 255.0f, 0xC5 / 255.0f, 0x42 / 255.0f};

TEST_P(Screens, StartScreen) {
    rt->RunFor(0.5f);  // the prompt at full strength in its blink
    Snap("start-screen");
    // Heights count from the bottom, so 0.9 is near the top of the screen.
    EXPECT_GT(At(0.5f, 0.9f).r, 0.25f) << "the red title background";
    EXPECT_GT(Share(0.15f, 0.30f, GOLD), 0.01f) << "the gold prompt";
}

TEST_P(Screens, Settings) {
    ui->ShowModal("Settings", [](int) {});
    rt->RunFor(0.5f);
    Snap("settings");
    EXPECT_LT(At(0.5f, 0.995f).r, 0.1f) << "the title is dimmed behind the backdrop";
    EXPECT_GT(Share(0.2f, 0.8f, GOLD), 0.005f) << "gold slider fills and the account button";
}

TEST_P(Screens, Consent) {
    // SetUp leaves the controller on the start screen, so the state is changed before the window
    // opens over it.
    ui->SetStateImmediately(UIController::State::AWAIT_GDPR);
    ui->ShowModal("GDPR", [](int) {});
    rt->RunFor(0.5f);
    Snap("consent");
    EXPECT_GT(Share(0.3f, 0.5f, GOLD), 0.01f) << "the gold agree button";
}

TEST_P(Screens, Instructions) {
    if (auto* w = ui->ShowModal<Darts::InstructionsWindow>("Instructions", [](int) {})) w->SetData(0);
    rt->RunFor(0.5f);
    Snap("instructions");
    EXPECT_GT(Share(0.6f, 0.9f, GOLD), 0.01f) << "the selected gold tab";
}

TEST_P(Screens, MessageBox) {
    ui->ShowMessageBox(Darts::MessageBoxType::CONFIRMATION, {"Yes", "No"}, "Do you really want to abort this match?",
                       [](int) {});
    rt->RunFor(0.5f);
    Snap("message-box");
    EXPECT_GT(Share(0.35f, 0.6f, GOLD), 0.005f) << "the gold main button";
}

// Each of the five screen tests runs once per look, fifteen runs in all.
INSTANTIATE_TEST_SUITE_P(Looks, Screens,
                         ::testing::Values(Look{{540, 960}, "English", ""}, Look{{540, 960}, "German", "-de"},
                                           Look{{1080, 2340}, "English", "-1080x2340"}),
                         [](const auto& info) {
                             // The suffix cannot serve as the test name itself, since GoogleTest
                             // allows no hyphens there. Names must also be unique, so a fourth
                             // look needs a branch of its own or it would be a second TallPhone.
                             return info.param.suffix.empty() ? std::string("Phone")
                                    : info.param.suffix == "-de"  ? std::string("German")
                                                                  : std::string("TallPhone");
                         });

}  // namespace
