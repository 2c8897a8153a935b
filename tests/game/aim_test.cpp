/*
 * Checks how finger movement becomes a dart throw, or does not. SetUp leaves the match in AIM with
 * a risen dart; the tests then feed one touch position per frame and read the controller's stroke
 * state, the dart's position and the calls recorded by the ports. A stroke begins with the first
 * forward frame, survives a single poor one, and is judged for speed and length when the finger
 * lifts. Further tests cover when a dart can be taken at all: not while it rises, not during a
 * presentation and not through a button.
 */
#include <cmath>

#include "MatchFixture.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiCanvas.h"

using namespace DartsTest;

namespace {

// The helpers send a touch and then step once, so the controller has handled the touch when they
// return and the test can check at once.
class AimTest : public MatchFixture {
protected:
    void SetUp() override {
        Begin();
        ASSERT_TRUE(UntilAimReady());
        // This is the dart of the first throw. Tests that throw or spawn another have to ask the
        // controller again, since this pointer does not follow along.
        dart = gc->CurrentDart();
        start = dart->transform().Position();
    }
    // One frame with the finger at world point `w`.
    void Down(glm::vec3 w) {
        rt.TouchDown(Screen(w));
        rt.Step(DT);
    }
    void Move(glm::vec3 w) {
        rt.TouchMove(Screen(w));
        rt.Step(DT);
    }
    void Up(glm::vec3 w) {
        rt.TouchUp(Screen(w));
        rt.Step(DT);
    }
    float BoardY() const { return board->transform().Position().y; }

    Darts::Dart* dart = nullptr;
    glm::vec3 start{0.0f};
};

}  // namespace

TEST_F(AimTest, ATapOrATouchBesideTheDartThrowsNothing) {
    rt.Tap(Screen(start));  // down and up in one frame, on the dart
    EXPECT_EQ(gc->CurrentState.Value(), State::AIM);
    // (-1, -1) is the value while no stroke has been accepted; a real throw has a positive first
    // part.
    EXPECT_EQ(gc->ThrowSpeed(), glm::vec2(-1, -1));
    EXPECT_EQ(ports.tooSlowHints, 0);

    // 0.15 to the side is outside the dart's reach. The finger then moves up 0.15 in five frames,
    // a movement that would count as forward had the dart been taken.
    const glm::vec3 beside = start + glm::vec3(0.15f, 0.0f, 0.0f);
    Down(beside);
    EXPECT_FALSE(gc->IsDragging());
    for (int i = 1; i <= 5; ++i) Move(beside + glm::vec3(0, 0.03f * i, 0));
    Up(beside + glm::vec3(0, 0.15f, 0));
    EXPECT_EQ(dart->transform().Position(), start) << "a touch that missed the dart moves nothing";
    EXPECT_EQ(gc->CurrentState.Value(), State::AIM);
    EXPECT_FALSE(dart->IsFlying());
}

TEST_F(AimTest, TheDartFollowsTheFingerWithinItsLimits) {
    Down(start);
    ASSERT_TRUE(gc->IsDragging());
    EXPECT_FALSE(dart->Grabber()->ActiveSelf()) << "the grip marker hides while dragged";
    Move(start + glm::vec3(0.02f, 0.01f, 0));
    EXPECT_NEAR(dart->transform().Position().x, start.x + 0.02f, 1e-5f);
    EXPECT_NEAR(dart->transform().Position().y, start.y + 0.01f, 1e-5f);
    EXPECT_FLOAT_EQ(dart->transform().Position().z, -2.4f);
    // The finger asks for 0.6 to the left and 0.9 up, and the dart stops at both limits. They are
    // not symmetric: sideways it may go 0.23 either way from the middle, upwards 0.23 above the
    // board's centre, but downwards 0.33 below it.
    Move(start + glm::vec3(-0.6f, 0.9f, 0));  // far to the upper left
    EXPECT_NEAR(dart->transform().Position().x, -0.23f, 1e-6f);
    EXPECT_NEAR(dart->transform().Position().y, BoardY() + 0.23f, 1e-6f);
    Move(start + glm::vec3(0.9f, -0.9f, 0));
    EXPECT_NEAR(dart->transform().Position().x, 0.23f, 1e-6f);
    EXPECT_NEAR(dart->transform().Position().y, BoardY() - 0.33f, 1e-6f);
    // Standing still for two frames, then letting go: no stroke, no throw, the dart stays.
    rt.Step(DT);
    rt.Step(DT);
    const glm::vec3 dragged = dart->transform().Position();
    Up(start + glm::vec3(0.9f, -0.9f, 0));
    EXPECT_EQ(gc->CurrentState.Value(), State::AIM);
    EXPECT_EQ(dart->transform().Position(), dragged);
    EXPECT_TRUE(dart->Grabber()->ActiveSelf());
}

TEST_F(AimTest, OneSidewaysFrameIsToleratedTwoRestartTheStroke) {
    Down(start);
    glm::vec3 w = start;
    w += glm::vec3(0, 0.02f, 0);
    Move(w);  // forward: the stroke starts here
    // The start is where the dart is at the end of the first forward frame, not where the finger
    // went down; distances are measured from here.
    const glm::vec3 strokeStart = gc->ThrowStartPos();
    EXPECT_NEAR(glm::distance(strokeStart, glm::vec3(w.x, w.y, strokeStart.z)), 0.0f, 1e-5f);
    w += glm::vec3(0.02f, 0.01f, 0);  // more sideways than up: no motion this frame
    Move(w);
    EXPECT_EQ(gc->JitterCount(), 1);
    EXPECT_EQ(gc->ThrowStartPos(), strokeStart) << "one frame is tolerated";
    w += glm::vec3(0, 0.02f, 0);
    Move(w);
    EXPECT_EQ(gc->JitterCount(), 0) << "forward motion clears the count";
    EXPECT_EQ(gc->ThrowStartPos(), strokeStart);
    // Three frames have passed since the finger moved, yet two are expected: the tolerated
    // sideways frame adds no time.
    EXPECT_NEAR(gc->ThrowTimer(), 2 * DT, 1e-6f) << "the time counts the first forward frame too";
    w += glm::vec3(0, 0.0005f, 0);  // below the smallest motion
    Move(w);
    // The second frame in a row without motion; the tiny step before it already counted as the
    // first.
    Move(w);  // standing still
    EXPECT_EQ(gc->ThrowStartPos(), Darts::GameController::NO_STROKE) << "two frames forget the stroke";
}

TEST_F(AimTest, TooSlowOrTooShortStrokesShowTheHint) {
    // Slow: 0.004 a frame for 20 frames (strength well below 0.2).
    Down(start);
    glm::vec3 w = start;
    // Twenty frames of 0.004 make 0.08 in all, far above the minimum length, so slowness alone
    // must be the reason for the refusal.
    for (int i = 0; i < 20; ++i) Move(w += glm::vec3(0, 0.004f, 0));
    Up(w);
    EXPECT_EQ(gc->CurrentState.Value(), State::AIM);
    EXPECT_EQ(ports.tooSlowHints, 1);
    EXPECT_TRUE(ports.HasEvent("too_slow"));
    EXPECT_EQ(gc->ThrowSpeed().x, -1.0f);

    // Short: fast but under 0.012 from the end of the first forward frame.
    const glm::vec3 here = dart->transform().Position();
    Down(here);
    w = here;
    Move(w += glm::vec3(0, 0.01f, 0));
    // The first frame sets the start of the stroke, so just the 0.011 of this one counts, although
    // the finger has moved 0.021.
    Move(w += glm::vec3(0, 0.011f, 0));
    Up(w);
    EXPECT_EQ(ports.tooSlowHints, 2);
    EXPECT_FALSE(dart->IsFlying());
}

// A quick flick often ends with the finger still moving as it lifts: that
// last movement is part of the stroke, not lost.
TEST_F(AimTest, TheMotionOfTheReleaseFrameCountsAsStroke) {
    Down(start);
    // This frame marks the start of the stroke. The release then adds 0.04, well over the minimum
    // of 0.012; if that movement were lost, the length would be 0 and the hint would show.
    Move(start + glm::vec3(0, 0.01f, 0));
    // Measured from the first forward frame's end, the stroke is only as long as the release frame's motion.
    Up(start + glm::vec3(0, 0.05f, 0));
    EXPECT_EQ(ports.tooSlowHints, 0);
    EXPECT_EQ(gc->CurrentState.Value(), State::THROW);
    EXPECT_NEAR(dart->StartPos().y, start.y + 0.05f, 1e-5f) << "the dart followed the finger to the release";
}

TEST_F(AimTest, ADartStillRisingInCannotBeTaken) {
    ThrowAt(RuleField());
    ASSERT_TRUE(RunUntil([this] { return gc->CurrentState.Value() == State::AIM && gc->CurrentDart(); }));
    Darts::Dart* rising = gc->CurrentDart();
    // The window from 0.5 to 0.8 makes sure that the dart is still rising, with room for the extra
    // frame that the touch takes.
    ASSERT_TRUE(RunUntil([&] { return rising->MainScale() >= 0.5f; }, 1.0f));
    ASSERT_LT(rising->MainScale(), 0.8f);
    // The rise lifts the dart 0.5 units as t squared over its 0.5 s: touch where it will be in the next frame.
    const float t = std::sqrt(rising->MainScale()) + DT / Darts::Dart::RISE_TIME;
    // The scale equals t squared and so gives the height still missing. At scale 0.5 the dart is
    // 0.25 below its rest; one frame later t is 0.707 + 0.033 = 0.740, its square 0.548, and the
    // dart 0.226 below. Touching there rules out that the touch is refused for missing the dart.
    const glm::vec3 rest = rising->transform().Position() + glm::vec3(0, 0.5f * (1 - rising->MainScale()), 0);
    const glm::vec3 next = rest - glm::vec3(0, 0.5f * (1 - t * t), 0);
    Down(next);
    EXPECT_FALSE(gc->IsDragging()) << "below its drag limits while it rises";
    // The refused touch has to end before a new one can pick up the dart.
    Up(next);
    ASSERT_TRUE(UntilAimReady());
    Down(rising->transform().Position());
    EXPECT_TRUE(gc->IsDragging());
}

TEST_F(AimTest, AnAcceptedFlickLaunchesWithTheDefaultParameters) {
    Down(start);
    glm::vec3 w = start;
    for (int i = 0; i < 4; ++i) Move(w += glm::vec3(0.01f, 0.03f, 0));
    // Read before the lift, which happens at the same point and so moves the dart no further.
    const glm::vec3 release = dart->transform().Position();
    Up(w);
    EXPECT_EQ(gc->CurrentState.Value(), State::THROW);
    EXPECT_TRUE(dart->IsFlying());
    // Speed value min(0.8, 1): elevation 4 + 2 x 0.8 = 5.6 degrees at 5 + 8 x 0.8 = 11.4.
    EXPECT_FLOAT_EQ(gc->ThrowSpeed().x, 0.8f);
    // Side value: 3 x 0.01 of the stroke over 0.05.
    EXPECT_NEAR(gc->ThrowSpeed().y, 0.6f, 1e-4f);
    const glm::vec3 v = dart->ThrowDir();
    EXPECT_NEAR(glm::length(v), 11.4f, 1e-4f);
    // The angle above the horizontal is the arcsine of the upward share of the velocity; the
    // sideways angle below is measured in the x-z plane and comes to 1.25 x 0.6 = 0.75 degrees.
    EXPECT_NEAR(std::asin(v.y / glm::length(v)) * Engine::Math::RAD2DEG, 5.6f, 1e-3f);
    EXPECT_NEAR(std::atan2(v.x, v.z) * Engine::Math::RAD2DEG, 1.25f * 0.6f, 1e-3f);
    EXPECT_EQ(dart->StartPos(), release);
    ASSERT_EQ(ports.sounds.size(), 1u);
    // rfind with position 0 can match at the very beginning alone, which makes this a test for the
    // prefix; the rest of the clip's name is left open.
    EXPECT_EQ(ports.sounds[0].rfind("throw_", 0), 0u);
    EXPECT_EQ(gc->UndoSnapshots().size(), 1u) << "entering THROW takes an undo snapshot";
}

TEST_F(AimTest, TheFingerHintAppearsAfterThreeIdleSecondsAndGoesOnTouch) {
    // Calls made during SetUp would spoil the counts below.
    ports.fingerHelp.clear();
    // The idle time counts from entering AIM, rise-in included.
    double aimEntered = 0;
    // Later entries overwrite earlier ones, so this ends with the most recent entry into AIM.
    for (auto& [s, t] : transitions)
        if (s == State::AIM) aimEntered = t;
    // Stops at about 2.95 s, just before the hint is due; the next 0.1 s crosses the 3 s mark.
    rt.RunUntil([&] { return rt.GetClock().time - aimEntered >= 2.95; }, 5.0f, DT);
    EXPECT_TRUE(ports.fingerHelp.empty());
    rt.RunFor(0.1f, DT);
    ASSERT_EQ(ports.fingerHelp.size(), 1u);
    EXPECT_TRUE(ports.fingerHelp[0].first);
    EXPECT_EQ(ports.fingerHelp[0].second, dart->transform().Position());
    rt.RunFor(5.0f, DT);
    EXPECT_EQ(ports.fingerHelp.size(), 1u) << "shown once";

    gc->SetState(State::AIM);  // re-entering AIM does not hide it (and spawns another dart)
    EXPECT_EQ(ports.fingerHelp.size(), 1u);
    ASSERT_TRUE(UntilAimReady());
    // Entering AIM again has spawned a new dart, so the touch goes to the current one and not to
    // the fixture's.
    Down(gc->CurrentDart()->transform().Position());
    ASSERT_EQ(ports.fingerHelp.size(), 2u);
    EXPECT_FALSE(ports.fingerHelp[1].first);

    // The touch had already hidden the hint, but leaving AIM sends the call again, which makes the
    // third entry.
    gc->SetState(State::BETWEEN_THROWS);  // any other state hides it
    EXPECT_FALSE(ports.fingerHelp.back().first);
    EXPECT_EQ(ports.fingerHelp.size(), 3u);
}

TEST_F(AimTest, InputWaitsWhilePresentationsRun) {
    ports.presentationRunning = true;
    Down(start);
    EXPECT_FALSE(gc->IsDragging()) << "a touch that starts during a presentation is ignored";
    Up(start);

    ports.presentationRunning = false;
    Down(start);
    ASSERT_TRUE(gc->IsDragging());
    ports.presentationRunning = true;
    Move(start + glm::vec3(0.05f, 0, 0));
    EXPECT_EQ(dart->transform().Position(), start) << "held through a presentation: ignored";
    ports.presentationRunning = false;
    // The dart moves the full 0.06 since it was taken. If the movement during the presentation had
    // been used up, just the last 0.01 would remain.
    Move(start + glm::vec3(0.06f, 0, 0));
    EXPECT_NEAR(dart->transform().Position().x, start.x + 0.06f, 1e-5f) << "then follows from where it was";
}

TEST_F(AimTest, ClearingDartsDropsThemOrRemovesThemAtOnce) {
    Darts::Dart* second = &gc->SpawnDart(0, glm::vec3(0.05f, 0, 0));
    EXPECT_EQ(gc->CurrentDart(), second);
    EXPECT_EQ(gc->DartObjects().size(), 2u);
    EXPECT_NEAR(second->transform().Position().x, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(second->transform().Position().z, -2.4f);
    EXPECT_FLOAT_EQ(second->transform().LocalScale().x, 0.0f);
    // Longer than the rise of 0.5 s, so both darts are at rest and at full size, and the shrinking
    // checked below comes from the clearing.
    rt.RunFor(0.6f, DT);

    // A Ref turns false once its object is destroyed, whereas the plain pointers could no longer
    // be examined after that.
    Engine::Ref<Darts::Dart> first = dart, other = second;
    const float y = first->transform().Position().y;
    gc->ClearDarts(false);
    // The controller's list empties at once, while the objects live on to finish their fall: still
    // there after 0.15 s, gone after 0.35 s.
    EXPECT_TRUE(gc->DartObjects().empty());
    rt.RunFor(0.15f, DT);
    ASSERT_TRUE(first);
    EXPECT_LT(first->transform().Position().y, y) << "falling";
    EXPECT_LT(first->transform().LocalScale().x, 1.0f);
    rt.RunFor(0.2f, DT);
    EXPECT_FALSE(first);
    EXPECT_FALSE(other);

    Darts::Dart* third = &gc->SpawnDart(0, glm::vec3(0.0f));
    Engine::Ref<Darts::Dart> ref = third;
    gc->ClearDarts(true);
    // No frame has run since the call, so the dart must have been destroyed inside ClearDarts.
    EXPECT_FALSE(ref) << "immediate";
}

TEST_F(AimTest, ATouchOnAButtonOverTheDartIsTheButtonsAndTheRestIsTheThrows) {
    auto& ui = rt.GetScene().CreateObject("ui").AddComponent<Engine::Ui::UiCanvas>();
    auto& button = ui.GetCanvas().Root().Add<Engine::Ui::Button>("pause");
    const glm::vec2 at = Screen(start);
    // The touch point is in screen pixels and the button is placed in canvas units, hence the
    // division by the scale factor.
    button.Place({0, 0}, at / ui.GetCanvas().ScaleFactor(), {80, 80});
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    rt.Step(DT);
    Down(start);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_FALSE(gc->IsDragging()) << "the button took the touch";
    Move(start + glm::vec3(0, 0.05f, 0));
    EXPECT_EQ(dart->transform().Position(), start);
    Up(start);
    EXPECT_EQ(gc->CurrentState.Value(), State::AIM);
    // The button gone, the same touch picks up the dart.
    button.active = false;
    Down(start);
    EXPECT_TRUE(gc->IsDragging());
    Up(start);
}
