#include <cmath>

#include "MatchFixture.h"
#include "app/match/MatchSceneNames.h"
#include "engine/math/MathUtil.h"

using namespace DartsTest;
using Darts::Dart;

namespace {

class DartTest : public MatchFixture {
protected:
    // A dart from the match's template, placed on the throwing plane.
    Dart& NewDart(glm::vec3 pos = {0.05f, -0.3f, -2.4f}, bool blockStart = false) {
        Engine::GameObject* o = rt.Templates().Instantiate(std::string(Darts::MatchSceneNames::DART_TEMPLATE), rt.GetScene());
        Dart* d = o->GetComponent<Dart>();
        d->DoBlockStart = blockStart;
        d->hudActive = ports.Active();
        o->transform().SetPosition(pos);
        return *d;
    }
};

}  // namespace

TEST_F(DartTest, LandsExactlyOnTheAnalyticPointWhenAFrameCrossesTheBoard) {
    Dart& d = NewDart({0.05f, -0.3f, -2.4f}, true);
    rt.Step(DT);
    int landed = 0;
    d.Throw(5.6f, 1.0f, 11.4f, [&] { ++landed; });
    // Worked out by hand: 11.4 units a second at 5.6 degrees up and 1 to the side
    // cross the 2.4 units to the board in 0.211569 s of flight time.
    const glm::vec3 expected{0.0918922f, -0.2841951f, 0.0f};
    // Long frames: the path crosses the plane far between two of them.
    glm::quat lastRotation = d.transform().Rotation();
    for (int i = 0; i < 10 && d.IsFlying(); ++i) {
        lastRotation = d.transform().Rotation();
        rt.Step(0.1f);
        EXPECT_LE(d.transform().Position().z, 0.0f) << "never beyond the board plane";
    }
    EXPECT_FALSE(d.IsFlying());
    EXPECT_EQ(landed, 1);
    EXPECT_NEAR(glm::distance(d.transform().Position(), expected), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(d.transform().Position().z, 0.0f);
    // The crossing frame computed a point past the plane: it kept the orientation it had.
    EXPECT_NEAR(glm::dot(d.transform().Rotation(), lastRotation), 1.0f, 1e-6f);
    rt.RunFor(0.5f, DT);
    EXPECT_EQ(landed, 1) << "called once";
    EXPECT_NEAR(glm::distance(d.transform().Position(), expected), 0.0f, 1e-6f) << "stays where it landed";

    // The closed form: x moves by 2.4 tan(side angle).
    EXPECT_NEAR(expected.x, 0.05f + 2.4f * std::tan(1.0f * Engine::Math::DEG2RAD), 1e-5f);
}

TEST_F(DartTest, DepthScaleAndLift) {
    Dart& d = NewDart({0.0f, -0.3f, -2.4f}, true);
    rt.Step(DT);
    EXPECT_FLOAT_EQ(d.MainScale(), 1.0f) << "no rise-in with DoBlockStart";
    EXPECT_FLOAT_EQ(d.transform().LocalScale().x, 5.0f);
    d.transform().SetPosition({0, 0, -3.0f});
    rt.Step(DT);
    EXPECT_FLOAT_EQ(d.transform().LocalScale().x, 5.0f) << "nearer the player than the throwing plane";
    d.transform().SetPosition({0, 0, -1.2f});
    rt.Step(DT);
    EXPECT_FLOAT_EQ(d.transform().LocalScale().x, 3.0f);
    d.transform().SetPosition({0, 0, 0});
    rt.Step(DT);
    EXPECT_FLOAT_EQ(d.transform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(d.transform().Position().y, 0.0f) << "a resting dart gets no lift";

    // In flight the drawn position is lifted by sin(c pi) x 0.04 over the path.
    d.transform().SetPosition({0, -0.3f, -2.4f});
    d.Throw(5.6f, 0.0f, 11.4f);
    EXPECT_EQ(d.StartPos(), glm::vec3(0.0f, -0.3f, -2.4f)) << "";
    rt.Step(DT);
    // After 0.01 s of flight time the path is at y -0.289366, z -2.286544, 4.7 % of
    // the way to the board: lifted by sin(0.047 pi) x 0.04 = 0.005919.
    EXPECT_NEAR(d.transform().Position().y, -0.2834473f, 1e-5f);
    EXPECT_FALSE(d.Trail()->emitting) << "a DoBlockStart dart never shows its trail";
}

TEST_F(DartTest, ThrowUsesItsAnglesAndKeepsTheFirstStart) {
    Dart& d = NewDart({0.1f, -0.3f, -2.4f});
    rt.RunFor(0.6f, DT);  // risen in
    EXPECT_FLOAT_EQ(d.MainScale(), 1.0f);
    d.Throw(5.6f, -1.25f, 11.4f);
    EXPECT_TRUE(d.Trail()->emitting);
    EXPECT_FALSE(d.AllowGrabber());
    const glm::vec3 v = d.ThrowDir();
    EXPECT_NEAR(glm::length(v), 11.4f, 1e-4f);
    EXPECT_NEAR(std::asin(v.y / 11.4f) * Engine::Math::RAD2DEG, 5.6f, 1e-3f);
    EXPECT_LT(v.x, 0.0f) << "a negative side angle goes left";
    const glm::vec3 first = d.StartPos();
    rt.RunUntil([&] { return !d.IsFlying(); }, 2.0f, DT);
    // Landed, it draws no more trail: cleared darts fall away without streaks.
    EXPECT_FALSE(d.Trail()->emitting);
    d.Throw(5.6f, 0.0f, 11.4f);
    EXPECT_EQ(d.StartPos(), first) << "a second throw starts from the first launch point";
}

TEST_F(DartTest, RisesInAndFollowsTheHudForItsGripMarker) {
    Dart& d = NewDart({0.0f, -0.3f, -2.4f});
    rt.Step(DT);  // starts: the rise-in begins half a unit lower
    EXPECT_NEAR(d.transform().Position().y, -0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(d.MainScale(), 0.0f);
    EXPECT_TRUE(d.Grabber()->ActiveSelf()) << "the HUD is active";
    rt.RunFor(0.25f, DT);
    EXPECT_GT(d.MainScale(), 0.1f);
    EXPECT_LT(d.MainScale(), 0.5f);
    rt.RunFor(0.3f, DT);
    EXPECT_FLOAT_EQ(d.MainScale(), 1.0f);
    EXPECT_NEAR(d.transform().Position().y, -0.3f, 1e-6f);

    ports.hudActive.Set(false);
    EXPECT_FALSE(d.Grabber()->ActiveSelf());
    ports.hudActive.Set(true);
    EXPECT_TRUE(d.Grabber()->ActiveSelf());
    d.Drag(true);
    EXPECT_FALSE(d.Grabber()->ActiveSelf());
    d.Drag(false);
    EXPECT_TRUE(d.Grabber()->ActiveSelf());
    d.EnableGrabber(false);
    d.Drag(false);
    ports.hudActive.Set(false);
    ports.hudActive.Set(true);
    EXPECT_FALSE(d.Grabber()->ActiveSelf()) << "not allowed: the HUD does not bring it back";
    d.SetTutorial(false);
    EXPECT_TRUE(d.AllowGrabber());
    EXPECT_TRUE(d.Grabber()->ActiveSelf());
    d.SetTutorialPos({0.1f, 0.1f, -2.4f});
    EXPECT_FALSE(d.Grabber()->ActiveSelf());
    EXPECT_EQ(d.transform().Position(), glm::vec3(0.1f, 0.1f, -2.4f));
}

TEST_F(DartTest, LooksAndAlpha) {
    Dart& d = NewDart();
    ASSERT_EQ(d.Renderers().size(), 1u);
    d.SetTransparent(true);
    EXPECT_EQ(d.Renderers()[0]->SharedMaterial(), d.transparentMaterial);
    d.SetTransparent(false);
    EXPECT_EQ(d.Renderers()[0]->SharedMaterial(), d.defaultMaterial);
    const glm::vec4 before = d.defaultMaterial->GetColor("_BaseColor");
    d.SetAlpha(0.3f);
    const glm::vec4 c = d.Renderers()[0]->GetMaterial().GetColor("_BaseColor");
    EXPECT_FLOAT_EQ(c.a, 0.3f);
    EXPECT_EQ(glm::vec3(c), glm::vec3(before));
    EXPECT_FLOAT_EQ(d.defaultMaterial->GetColor("_BaseColor").a, before.a) << "the shared look is untouched";
}

TEST_F(DartTest, RemoteUpdatesStoreInterpolateAndRespectOwnDarts) {
    Dart& d = NewDart({0, -0.3f, -2.4f}, true);
    rt.Step(DT);
    const glm::vec3 offset(0.0f, 0.1f, 0.0f);
    d.UpdateState({0.1f, 0, -1}, 0.5f, {0, 0, 10}, 2, 0.0f, offset);
    EXPECT_EQ(d.Updates().size(), 1u);
    EXPECT_EQ(d.transform().Position(), glm::vec3(0, -0.3f, -2.4f)) << "the first update only stores";

    rt.RunFor(0.5f, DT);
    d.UpdateState({0.3f, 0, -1}, 1.0f, {0, 0, 30}, 2, 0.1f, offset);
    // The older state at once, then towards the newer over the time between them.
    EXPECT_NEAR(glm::distance(d.transform().Position(), glm::vec3(0.1f, 0.1f, -1)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(d.MainScale(), 0.5f);
    rt.RunFor(0.25f, DT);
    EXPECT_GT(d.transform().Position().x, 0.15f);
    EXPECT_LT(d.transform().Position().x, 0.25f);
    rt.RunFor(0.35f, DT);
    EXPECT_NEAR(d.transform().Position().x, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(d.MainScale(), 1.0f);

    for (int i = 0; i < 4; ++i) {
        rt.Step(DT);
        d.UpdateState({0.0f, static_cast<float>(i), -1}, 1.0f, {0, 0, 0}, 2, 0.0f, glm::vec3(0.0f));
    }
    ASSERT_EQ(d.Updates().size(), 5u) << "the sixth pushed out the first";
    EXPECT_NEAR(d.Updates().front().pos.x, 0.3f, 1e-6f);

    // The own dart ignores states 0 and 1 but follows state 2.
    Dart& own = NewDart({0, -0.3f, -2.4f}, true);
    own.IsOwn = true;
    rt.Step(DT);
    for (std::uint8_t state : {0, 1}) {
        own.ApplyUpdate({{0.2f, 0.2f, -1}, 1.0f, {0, 0, 0}, 0, state, 0});
        EXPECT_EQ(own.transform().Position(), glm::vec3(0, -0.3f, -2.4f)) << int(state);
    }
    own.ApplyUpdate({{0.2f, 0.2f, -1}, 1.0f, {0, 0, 0}, 0, 2, 0});
    EXPECT_EQ(own.transform().Position(), glm::vec3(0.2f, 0.2f, -1));
}

TEST_F(DartTest, ThrownWhileRisingInItFliesFromWhereItIsAndStillGrowsToFullSize) {
    Dart& d = NewDart({0.05f, -0.3f, -2.4f});
    for (int i = 0; i < 6; ++i) rt.Step(DT);  // a tenth of a second into the rise
    ASSERT_LT(d.MainScale(), 0.5f);
    const glm::vec3 from = d.transform().Position();
    ASSERT_LT(from.y, -0.3f) << "still below where it rises to";
    // A straight throw at 5.6 degrees and 11.4 units a second rises 0.015836 over its 2.4 units.
    const glm::vec3 expected = from + glm::vec3(0.0f, 0.0158359f, 2.4f);
    d.Throw(5.6f, 0.0f, 11.4f);
    rt.Step(DT);
    EXPECT_GT(d.transform().Position().z, -2.4f + 0.05f) << "the rise does not hold it back";
    ASSERT_TRUE(rt.RunUntil([&] { return !d.IsFlying(); }, 2.0f, DT));
    rt.RunFor(0.6f, DT);  // past the end of the rise
    EXPECT_NEAR(glm::distance(d.transform().Position(), expected), 0.0f, 1e-6f) << "stays where it landed";
    EXPECT_FLOAT_EQ(d.MainScale(), 1.0f);
    EXPECT_FLOAT_EQ(d.transform().LocalScale().x, 1.0f) << "full size on the board";
}
