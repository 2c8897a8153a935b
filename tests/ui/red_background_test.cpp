// The match background: its clock and particles follow the controller's
// AnimateBackground, and it fits itself above a UI marker, again when the
// camera zooms.
#include <gtest/gtest.h>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "app/visuals/MatchSurroundings.h"
#include "app/visuals/StageRefit.h"
#include "engine/core/HeadlessRuntime.h"
#include "ui/RedBackground.h"

namespace {

struct Background : ::testing::Test {
    Engine::HeadlessRuntime rt{[] {
        Engine::RuntimeOptions o;
        o.dataDir = ::testing::TempDir();
        return o;
    }()};
    Darts::PendingMatchServices services;
    Darts::MatchScene scene;
    Darts::RedBackground* bg = nullptr;

    void SetUp() override {
        services.quiet = true;
        const auto document = Darts::LoadMatchDocument(rt);
        scene = Darts::BuildMatchScene(rt, document, services.Ports());
        services.Attach(*scene.controller);
        bg = Darts::Visuals::AddMatchSurroundings(rt.GetScene(), document, *scene.controller).background;
        rt.Step();
    }
    float TimeScale() const { return bg->renderer->SharedMaterial()->GetFloat("_timeScale", -1); }
    float ViewportY(std::string_view marker) const {
        return scene.camera->WorldToViewportPoint(bg->gameObject().FindChild(marker)->transform().Position()).y;
    }
};

TEST_F(Background, ClockAndParticlesRunOnlyWhileAnimated) {
    rt.RunFor(0.5f);
    EXPECT_FLOAT_EQ(bg->AnimationClock(), 0.0f);
    ASSERT_FALSE(bg->particles.empty());
    EXPECT_TRUE(bg->particles[0]->IsPaused());

    scene.controller->AnimateBackground.SetValueAndForceNotify(true);
    rt.RunFor(1.0f);
    EXPECT_NEAR(bg->AnimationClock(), 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(TimeScale(), bg->AnimationClock());
    EXPECT_FALSE(bg->particles[0]->IsPaused());

    scene.controller->AnimateBackground.SetValueAndForceNotify(false);
    const float stopped = bg->AnimationClock();
    rt.RunFor(0.5f);
    EXPECT_FLOAT_EQ(bg->AnimationClock(), stopped);
    EXPECT_TRUE(bg->particles[0]->IsPaused());
}

TEST_F(Background, FillsTheScreenAboveTheMarkerAndRefitsOnZoom) {
    EXPECT_NEAR(ViewportY("TopLeft"), 1.0f, 1e-3f);
    EXPECT_NEAR(ViewportY("BottomRight"), 0.0f, 1e-3f);
    EXPECT_NEAR(bg->renderer->SharedMaterial()->GetFloat("_yoff"), 60.0f / 960.0f, 1e-5f);

    bg->uiMarker = [] { return 0.25f; };
    scene.camera->orthographicSize *= 1.5f;  // a zoom calls for a new layout
    rt.Step();
    EXPECT_NEAR(ViewportY("TopLeft"), 1.0f, 1e-3f);
    EXPECT_NEAR(ViewportY("BottomRight"), 0.25f, 1e-3f);
}

}  // namespace

namespace {

// A resized window: the stage fits the board to the new screen, the background follows.
TEST_F(Background, NewScreenSizeRefitsStageAndBackground) {
    auto& refit = rt.GetScene().CreateObject("refit").AddComponent<Darts::Visuals::StageRefit>();
    refit.stage = scene.stage;
    rt.Step();
    const float portraitSize = scene.camera->orthographicSize;
    rt.GetScreen().SetSize(960, 540);
    rt.Step();
    EXPECT_EQ(refit.Refits(), 1);
    EXPECT_NE(scene.camera->orthographicSize, portraitSize);
    // The board's right edge sits at the right edge of the stage panel (half the height wide, centred).
    const float edge = scene.camera->WorldToViewportPoint(glm::vec3(0.23f, 0, 0)).x;
    EXPECT_NEAR(edge, 0.5f + 0.25f * 540.0f / 960.0f, 0.01f);
    EXPECT_NEAR(ViewportY("TopLeft"), 1.0f, 1e-3f);
    EXPECT_NEAR(ViewportY("BottomRight"), 0.0f, 1e-3f);
}

}  // namespace
