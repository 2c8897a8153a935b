// Drawing the dressed board and a dart with GL offscreen (Mesa llvmpipe with
// SDL_VIDEODRIVER=offscreen) and checking pixels that must hold. Skips when
// no GL context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <SDL.h>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "game/PlayerBot.h"
#include "app/visuals/BoardVisuals.h"
#include "app/visuals/MatchDressing.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlRenderDevice.h"
#include "game/Board.h"
#include "game/Dart.h"

namespace {

// Renders the dressed board into an offscreen window and judges it by single pixels found by
// projecting world points through the match camera. A frame has to be drawn first, by stepping the
// runtime or by RenderNow; Snap then copies it into `shot`, and PixelAt reads from that copy until
// the next Snap. The members are destroyed in reverse order, so the renderer and the device go
// before the runtime, and the window with its GL context goes last. One test uses the window only
// for its events, and the last one plays a match through a window of its own without looking at
// pixels.
struct GlScene : ::testing::Test {
    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::HeadlessRuntime> rt;
    std::unique_ptr<Engine::Gl::GlRenderDevice> device;
    std::unique_ptr<Engine::SceneRenderer> renderer;
    Engine::Camera* cam = nullptr;
    Darts::Board* board = nullptr;
    Engine::Texture shot;

    void SetUp() override {
        // The final 0 leaves a driver already set in the environment alone.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        Engine::WindowOptions wo;
        wo.width = 270;
        wo.height = 480;
        window = Engine::Sdl::SdlWindow::Open(wo, &error);
        // Skipping in SetUp also keeps the test body from running, so no test meets the null
        // pointers left here.
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        Engine::RuntimeOptions ro;
        ro.dataDir = ::testing::TempDir();
        // The runtime's screen takes the window's drawable size, not the requested one, so that
        // projected points and the pixels read back share one scale.
        ro.screenWidth = window->DrawableSize().x;
        ro.screenHeight = window->DrawableSize().y;
        rt = std::make_unique<Engine::HeadlessRuntime>(ro);
        device = std::make_unique<Engine::Gl::GlRenderDevice>();
        renderer = std::make_unique<Engine::SceneRenderer>(*rt, *device);
        Engine::Scene& scene = rt->GetScene();
        const Darts::MatchScene built =
            Darts::BuildMatchBoard(*rt, Darts::Visuals::MakeMatchDressing(Darts::LoadMatchDocument(*rt)));
        cam = built.camera;
        board = built.board;
        auto& light = scene.CreateObject("Light");
        light.transform().SetRotation(Engine::Math::LookRotation(Darts::Visuals::LIGHT_DIRECTION));
        light.AddComponent<Engine::Light>();
        rt->Step();
    }

    void Snap() {
        // Waits until the drawing is done before the pixels are read.
        device->Finish();
        // A failed ASSERT leaves only Snap; the calling test goes on.
        ASSERT_TRUE(device->ReadPixels(shot));
    }
    // Colours come back as red, green and blue from 0 to 1. The point has to project inside the
    // window, and its position is cut down to a whole pixel.
    glm::vec3 PixelAt(const glm::vec3& world) {
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        const std::uint8_t* p = shot.At(static_cast<int>(s.x), static_cast<int>(s.y));
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
};

TEST_F(GlScene, BoardCentreIsTheBullseyeAndTheTwentyIsAtTheTop) {
    Snap();
    const glm::vec3 centre = PixelAt({0, 0, 0});
    EXPECT_GT(centre.r, 0.4f);
    EXPECT_LT(centre.g, 0.2f);
    // The single 20 (segment index 5) at 12 o'clock is black, the 6 at 3 o'clock cream.
    const float r = (board->radius3.y + board->radius2.x) * 0.5f;
    // The radius is halfway between the triple ring's outer edge and the double ring's inner edge,
    // in the middle of the large single field and away from both borders.
    EXPECT_LT(PixelAt({0, r, 0}).r, 0.2f);
    EXPECT_GT(PixelAt({r, 0, 0}).r, 0.6f);
    // Black singles have red doubles, cream singles green ones.
    const float d = (board->radius2.x + board->radius2.y) * 0.5f;
    const glm::vec3 double20 = PixelAt({0, d, 0}), double6 = PixelAt({d, 0, 0});
    // One channel is compared with the other, not with a fixed level, so the check depends on the
    // hue more than on how brightly the field is lit.
    EXPECT_GT(double20.r, 2 * double20.g);
    EXPECT_GT(double6.g, 2 * double6.r);
}

TEST_F(GlScene, HighlightedFieldChangesColourWhileLit) {
    const glm::vec3 field = board->GetFieldPosition(Darts::BoardTarget::MULTIPLY_3, 5, false);
    // Only x and y of the field are kept; z is set to the board face.
    const glm::vec3 at{field.x, field.y, 0};
    Snap();
    const glm::vec3 before = PixelAt(at);
    board->SetHighlight(5, Darts::BoardTarget::MULTIPLY_3, 2);
    // The highlight comes and goes over time, so both changes get 0.6 s before the picture is
    // taken.
    rt->RunFor(0.6f);
    Snap();
    const glm::vec3 lit = PixelAt(at);
    // Distances are measured in a colour cube with sides of 1, where black to white is about 1.73;
    // 0.25 is a plain change, while the 0.05 below allows for small remainders.
    EXPECT_GT(glm::distance(before, lit), 0.25f) << "the triple 20 did not change colour while lit";
    board->SetHighlight(0, Darts::BoardTarget::NONE, 0);
    rt->RunFor(0.6f);
    Snap();
    EXPECT_LT(glm::distance(before, PixelAt(at)), 0.05f) << "the highlight did not fade out";
}

TEST_F(GlScene, HitFlashLightsTheFieldAndFades) {
    const glm::vec3 at{0.13f, 0, 0};  // single 6
    Snap();
    const glm::vec3 before = PixelAt(at);
    // The hit is evaluated at the very point whose pixel is read, so the field that flashes is the
    // one being watched.
    board->ShowHit(board->Evaluate(at, false));
    // A single frame is enough here: the flash must show at once.
    rt->Step();
    Snap();
    EXPECT_GT(glm::distance(before, PixelAt(at)), 0.1f);
    rt->RunFor(0.6f);
    Snap();
    EXPECT_LT(glm::distance(before, PixelAt(at)), 0.05f);
}

TEST_F(GlScene, DartInFlightCoversPixelsItDidNotBefore) {
    Engine::GameObject* o = rt->Templates().Instantiate(std::string(Darts::MatchSceneNames::DART_TEMPLATE),
                                                         rt->GetScene());
    ASSERT_NE(o, nullptr);
    auto* dart = o->GetComponent<Darts::Dart>();
    dart->DoBlockStart = true;
    o->transform().SetPosition({0.05f, -0.3f, -2.4f});
    rt->Step();
    dart->Throw(5.6f, 0, 11.4f);
    // At about 11.35 units a second the dart covers some 1.7 of the 2.4 units to the board in this
    // time, so it is still in the air.
    rt->RunFor(0.15f);
    ASSERT_TRUE(dart->IsFlying());
    const glm::vec3 p = o->transform().Position();
    // RenderNow draws without advancing the game. Both pictures therefore show the same moment and
    // differ only by the dart, which is hidden for the second.
    renderer->RenderNow();
    Snap();
    const glm::vec3 with = PixelAt(p);
    o->SetActive(false);
    renderer->RenderNow();
    Snap();
    const glm::vec3 without = PixelAt(p);
    EXPECT_GT(glm::distance(with, without), 0.15f) << "the flying dart left its pixels unchanged";
}

// The window's event pump: mouse and finger become the one touch, in drawable
// pixels with the origin at the bottom-left; a second finger is ignored.
TEST_F(GlScene, MouseAndFingerBecomeOneTouchFromTheBottomLeft) {
    Engine::Input input;
    Engine::Screen screen;
    const glm::ivec2 size = window->DrawableSize();
    // SDL copies the event into its queue, so the same variable can be changed and pushed again.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 30;
    push(e);
    window->PumpEvents(input, screen);
    // The pump only collects what happened; BeginFrame turns it into the state that the checks
    // read.
    input.BeginFrame();
    EXPECT_TRUE(input.PointerDown());
    // SDL counts y from the top: 30 down in a drawable 480 high is 450 from the bottom.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(10, size.y - 30));
    // The mouse is released first, so the finger that follows starts a new touch. Both arrive in
    // the same pump.
    e.type = SDL_MOUSEBUTTONUP;
    push(e);

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    push(f);
    SDL_Event g = f;
    g.tfinger.fingerId = 8;  // a second finger while the first is down
    g.tfinger.x = 0.9f;
    push(g);
    window->PumpEvents(input, screen);
    input.BeginFrame();
    EXPECT_TRUE(input.PointerDown());
    // Finger positions are fractions of the window. In a 270 by 480 drawable the first finger is
    // at (135, 360); had the second one counted, x would be 243.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(0.5f * size.x, 0.75f * size.y));
    EXPECT_EQ(screen.Width(), size.x);

    // A resized window tells the screen its new size.
    window->SetSize(300, 200);
    window->PumpEvents(input, screen);
    EXPECT_EQ(screen.Width(), window->DrawableSize().x);
    EXPECT_EQ(screen.Height(), window->DrawableSize().y);
    // The size is set in window units but the screen counts pixels: with a scale of 2, a height of
    // 200 becomes 400.
    EXPECT_EQ(screen.Height(), 200 * static_cast<int>(window->PixelScale().y));
}

}  // namespace

namespace {

// A drag and flick made of real SDL mouse events, through the window's event
// pump, into a running match: the dart lands where the drag and the flick say.
TEST(WindowMatch, MouseFlickLandsWhereTheDragAndFlickSay) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = Engine::Sdl::SdlWindow::Open({}, &error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    Engine::RuntimeOptions ro;
    ro.dataDir = ::testing::TempDir();
    ro.screenWidth = window->DrawableSize().x;
    ro.screenHeight = window->DrawableSize().y;
    Engine::HeadlessRuntime rt(ro);
    Darts::PendingMatchServices services;
    services.quiet = true;
    const auto document = Darts::LoadMatchDocument(rt);
    // The scene and its dressing are made from the same parsed document, so what is drawn and what
    // is played agree on the measurements.
    Darts::MatchScene scene =
        Darts::BuildMatchScene(rt, document, services.Ports(), Darts::Visuals::MakeMatchDressing(document));
    Darts::GameController& gc = *scene.controller;
    // The services come before the controller because building it needs their ports, so they are
    // attached to it afterwards, before the match begins.
    services.Attach(gc);
    gc.SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(5));
    rt.Step();
    gc.BeginMatch();
    // The throw may start only when the match is aiming and the dart has grown to full size. The
    // dart is tested for null before its scale is asked.
    ASSERT_TRUE(rt.RunUntil(
        [&] { return gc.CurrentState.Value() == Darts::GameController::State::AIM && gc.CurrentDart() &&
                     gc.CurrentDart()->MainScale() >= 1.0f; },
        10.0f));
    Darts::Dart& dart = *gc.CurrentDart();

    const float frame = 1.0f / 60.0f;
    const float boardY = gc.board->transform().Position().y;
    const glm::vec2 target{0.06f, boardY + 0.09f};  // the single 1, in world x-y
    // The plan starts from where the dart is now and is worked out for frames of this length; it
    // also predicts the landing point that the throw is checked against.
    const Darts::ThrowPlan plan = Darts::PlayerBot::PlanThrow(dart.transform().Position(), target,
                                                              Darts::ThrowArea::Of(gc, dart), 0.5f, frame);
    const int height = window->DrawableSize().y;
    // One step of the plan is played per frame. Running another frame length would change the
    // speed of the flick and with it the throw.
    for (const Darts::TouchStep& step : plan.steps) {
        const glm::vec3 s = scene.camera->WorldToScreenPoint(step.world);
        SDL_Event e{};
        // Mouse events want whole pixels counted from the top, so y is flipped and both values are
        // rounded.
        const int x = static_cast<int>(std::lround(s.x)), y = static_cast<int>(std::lround(height - s.y));
        if (step.kind == Darts::TouchStep::Kind::Move) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x;
            e.motion.y = y;
        } else if (step.kind != Darts::TouchStep::Kind::None) {
            e.type = step.kind == Darts::TouchStep::Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        // A step of kind None leaves the zeroed type as it is and sends nothing, but its frame
        // still runs, which keeps the timing of the plan.
        if (e.type != 0) SDL_PushEvent(&e);
        window->PumpEvents(rt.GetInput(), rt.GetScreen());
        rt.Step(frame);
    }
    // Both conditions are needed: before the launch the dart is not flying either, so that alone
    // would hold at once.
    ASSERT_TRUE(rt.RunUntil([&] { return !dart.IsFlying() && gc.CurrentState.Value() != Darts::GameController::State::AIM; }, 3.0f))
        << "the flick did not launch the dart";
    // Mouse positions are whole pixels, a millimetre each here.
    EXPECT_NEAR(dart.transform().Position().x, plan.landing.x, 0.004f);
    EXPECT_NEAR(dart.transform().Position().y, plan.landing.y, 0.004f);
    // The plan's own error is checked apart from that of the mouse input; together they keep the
    // dart within 0.006 of the target on each axis.
    EXPECT_NEAR(plan.landing.x, target.x, 0.002f);
    EXPECT_NEAR(plan.landing.y, target.y, 0.002f);
}

}  // namespace
