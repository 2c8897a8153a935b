/*
 * Checks the dartboard of a built match scene: how a hit point becomes a field and a score, and
 * how fields light up for hits, rules and remote updates. No match is begun, so the tests drive
 * the board directly. Evaluate turns a position into a hit, ShowHit flashes it, and SetHighlight
 * lights a field and places the bonus label. Segments count from 0 at 3 o'clock in steps of 18
 * degrees, so 5 is the 20 at the top. Fades need time, which is why checks follow a RunFor of a
 * known length.
 */
#include <cmath>

#include "MatchFixture.h"

using namespace DartsTest;
using Darts::Board;
using Darts::BoardHitInfo;

namespace {

// Begin is not called here, so no rule of a running match lights fields or moves the label between
// the checks.
class BoardTest : public MatchFixture {
protected:
    // A point at radius r and angle a (degrees) from the board centre.
    glm::vec3 At(float r, float degrees) const {
        const float a = degrees * 3.14159265358979f / 180.0f;
        return board->transform().Position() + glm::vec3(r * std::cos(a), r * std::sin(a), 0.0f);
    }
    // Exactly on an axis, so the radius is the number given.
    glm::vec3 OnAxis(float dx, float dy) const { return board->transform().Position() + glm::vec3(dx, dy, 0.0f); }
};

}  // namespace

TEST_F(BoardTest, TheMatchBoardScoresWithTheRadiiOfItsDocument) {
    // Regulation sizes: the bullseye 6.35 mm, the outer bull 15.9 mm, the triple
    // ring 99..107 mm, the double ring 162..170 mm, the whole board 230 mm.
    EXPECT_EQ(board->Evaluate(OnAxis(0.006f, 0.0f), false).target, BoardTarget::DOUBLEBULL);
    EXPECT_EQ(board->Evaluate(OnAxis(0.007f, 0.0f), false).target, BoardTarget::SINGLEBULL);
    // Straight up is the 20. 0.103 is the middle of the triple ring and gives 3 x 20 = 60; 0.166
    // is the middle of the double ring and gives 40.
    EXPECT_EQ(board->Evaluate(OnAxis(0.0f, 0.103f), false).score, 60);
    EXPECT_EQ(board->Evaluate(OnAxis(0.0f, 0.166f), false).score, 40);
    // Just past the double ring nothing scores, but the board itself reaches to 0.230: having no
    // target and being outside the board are separate answers.
    EXPECT_EQ(board->Evaluate(OnAxis(0.0f, 0.171f), false).target, BoardTarget::NONE);
    EXPECT_FALSE(board->Evaluate(OnAxis(0.229f, 0.0f), false).outsideBoard);
    EXPECT_TRUE(board->Evaluate(OnAxis(0.231f, 0.0f), false).outsideBoard);
}

TEST_F(BoardTest, BullParticlesOnABullseyeAndATriple20Only) {
    auto* particles = board->ParticlesBullseye();
    // Compared with the count at the start, so plays made while the scene woke do not matter.
    const int before = particles->PlayCount();
    board->ShowHit(board->Evaluate(OnAxis(0.0f, 0.13f), false));  // single 20
    EXPECT_EQ(particles->PlayCount(), before);
    board->ShowHit(board->Evaluate(OnAxis(0.0f, 0.103f), false));  // triple 20
    EXPECT_EQ(particles->PlayCount(), before + 1);
    board->ShowHit(board->Evaluate(OnAxis(0.0f, 0.0f), false));  // bullseye
    EXPECT_EQ(particles->PlayCount(), before + 2);
    // A triple by itself is not enough: at 3 o'clock the same radius hits the triple 6, and the
    // count stays.
    board->ShowHit(board->Evaluate(OnAxis(0.103f, 0.0f), false));  // triple 6
    EXPECT_EQ(particles->PlayCount(), before + 2);
}

TEST_F(BoardTest, HitFlashesTheFieldAndHidesItAgain) {
    // Segment 5 lies at 5 x 18 = 90 degrees, the top of the board, which is where the hit below
    // lands.
    Darts::BoardHighlight* field = board->Field(BoardTarget::MULTIPLY_2, 5);
    ASSERT_NE(field, nullptr);
    board->ShowHit(board->Evaluate(OnAxis(0.0f, 0.166f), false));  // double 20
    ASSERT_NE(field->HitObject(), nullptr);
    EXPECT_TRUE(field->HitObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(field->HitMaterial()->GetFloat("_Highlight"), 1.0f);
    EXPECT_FALSE(field->ZoneRenderer()->Enabled()) << "a flash does not light the zone";
    // Read about halfway through the fade, with wide bounds so that a frame more or less does not
    // matter; 0.3 s later it is over and the hit object is off.
    rt.RunFor(0.25f, DT);
    const float mid = field->HitMaterial()->GetFloat("_Highlight");
    EXPECT_GT(mid, 0.3f);
    EXPECT_LT(mid, 0.7f);
    rt.RunFor(0.3f, DT);
    EXPECT_FLOAT_EQ(field->HitMaterial()->GetFloat("_Highlight"), 0.0f);
    EXPECT_FALSE(field->HitObject()->ActiveSelf());

    // A miss flashes nothing.
    board->ShowHit(board->Evaluate(OnAxis(0.0f, 0.2f), false));
    // The neighbouring field was not hit or lit, so it must still be unprepared: a field is set up
    // when first needed.
    EXPECT_FALSE(board->Field(BoardTarget::RING_OUTER, 5)->IsPrepared());
}

TEST_F(BoardTest, FieldsAreClonedPerSegmentAndRotated) {
    for (BoardTarget ring : {BoardTarget::RING_INNER, BoardTarget::RING_OUTER, BoardTarget::MULTIPLY_2,
                             BoardTarget::MULTIPLY_3}) {
        for (int i = 0; i < 20; ++i) {
            Darts::BoardHighlight* f = board->Field(ring, i);
            ASSERT_NE(f, nullptr);
            const glm::vec3 e = f->transform().LocalEulerAngles();
            // Euler angles can come back negative, so both sides are brought into one turn: -90
            // becomes 270, the angle of segment 15.
            EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), std::fmod(i * 18.0f, 360.0f), 1e-3f);
            // Segment 0 is left out, because the checks are about the clones, which start at 1.
            if (i > 0) {
                EXPECT_FALSE(f->gameObject().ActiveSelf()) << "clones start hidden";
                EXPECT_NE(f->gameObject().FindChild("Hit"), nullptr);
            }
        }
    }
    EXPECT_EQ(board->FieldScore()->text, "");
}

TEST_F(BoardTest, RuleHighlightFadesInAndShowsTheBonusLabel) {
    board->SetHighlight(3, BoardTarget::RING_OUTER, 0);
    Darts::BoardHighlight* field = board->Field(BoardTarget::RING_OUTER, 3);
    EXPECT_TRUE(field->IsActive());
    EXPECT_TRUE(field->ZoneRenderer()->Enabled());
    EXPECT_FLOAT_EQ(field->ZoneMaterial()->GetColor("_BaseColor").a, 0.0f) << "the fade starts transparent";
    EXPECT_EQ(board->FieldScore()->text, "+50");
    // A highlight is stored in the form of a hit, but with score and bonus at 0 and both flags
    // off.
    EXPECT_EQ(board->CurrentHitInfo(), (BoardHitInfo{3, BoardTarget::RING_OUTER, 0, 0, false, false, 0}));
    // The middle of the outer single ring, (0.107 + 0.162) / 2, at 3 x 18 degrees, 0.3 in front of the face.
    const glm::vec3 expected = board->transform().Position() + glm::vec3(0.0790571f, 0.1088128f, -0.3f);
    EXPECT_NEAR(glm::distance(board->ScoreWorldPos(), expected), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(board->FieldScore()->transform().LocalScale().x, 0.0f);
    rt.RunFor(0.1f, DT);
    // With growth as t squared the label is still well below half its size here; the lower bound
    // shows that it has begun to grow.
    const float half = board->FieldScore()->transform().LocalScale().x;
    EXPECT_GT(half, 0.1f);
    EXPECT_LT(half, 0.5f) << "the label grows as t squared";
    rt.RunFor(0.5f, DT);
    EXPECT_FLOAT_EQ(board->FieldScore()->transform().LocalScale().x, 1.0f);
    EXPECT_EQ(field->ZoneMaterial()->GetColor("_BaseColor"), field->ZoneColor());

    // NONE fades everything out, switches the renderers off and empties the label.
    board->SetHighlight(0, BoardTarget::NONE, 0);
    EXPECT_EQ(board->FieldScore()->text, "");
    EXPECT_EQ(board->CurrentHitInfo().target, BoardTarget::NONE);
    EXPECT_TRUE(field->ZoneRenderer()->Enabled()) << "off only when the fade is done";
    // Slightly longer than the fade, so the frame that switches the renderer off has run.
    rt.RunFor(0.55f, DT);
    EXPECT_FALSE(field->ZoneRenderer()->Enabled());
    EXPECT_FALSE(field->IsActive());
    EXPECT_FLOAT_EQ(field->ZoneMaterial()->GetColor("_BaseColor").a, 0.0f);
    EXPECT_FALSE(board->Field(BoardTarget::RING_OUTER, 4)->IsPrepared()) << "never-lit fields stay untouched";
}

TEST_F(BoardTest, LabelPositionsAndTheBulls) {
    // ANY lights nothing but places the label at the centre with the step's bonus.
    board->SetHighlight(0, BoardTarget::ANY, 2);
    // The label depends on the step passed last: step 0 showed "+50" above, and step 2 shows
    // "+150".
    EXPECT_EQ(board->FieldScore()->text, "+150");
    EXPECT_NEAR(glm::distance(board->FieldScore()->transform().LocalPosition(), glm::vec3(0, 0, -0.3f)), 0.0f, 1e-6f);

    // The bulls have no segment of their own and use the number 25. The single bull lights the
    // ring around the centre, not the bullseye itself.
    board->SetHighlight(25, BoardTarget::SINGLEBULL, 1);
    EXPECT_TRUE(board->BullseyeRing()->IsActive());
    EXPECT_FALSE(board->Bullseye()->IsActive());
    EXPECT_NEAR(board->FieldScore()->transform().LocalPosition().x, 0.05f, 1e-6f);
    board->ClearHighlight(25, BoardTarget::SINGLEBULL);
    EXPECT_FALSE(board->BullseyeRing()->IsActive());

    // A double at 3 o'clock would sit at 0.166 + 0.04: the label is held at 0.2.
    board->SetHighlight(0, BoardTarget::MULTIPLY_2, 2);
    // 0.166 + 0.04 is 0.206, past the limit, so 0.2 is expected.
    EXPECT_NEAR(board->FieldScore()->transform().LocalPosition().x, 0.2f, 1e-6f);
    const glm::vec3 p = board->GetFieldPosition(BoardTarget::MULTIPLY_3, 5, false);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    // This call returns the plain middle of the triple ring, 0.103, without the outward shift that
    // the label for the double gets.
    EXPECT_NEAR(p.y, (0.099f + 0.107f) / 2, 1e-6f);
    EXPECT_FLOAT_EQ(p.z, -0.3f);
    board->ClearHighlight(0, BoardTarget::MULTIPLY_2);
    EXPECT_FALSE(board->Field(BoardTarget::MULTIPLY_2, 0)->IsActive());
    board->ClearHighlight(0, BoardTarget::RING_OUTER);  // not one of the cleared kinds: nothing happens
}

TEST_F(BoardTest, RemoteUpdatesFlashFieldsOnly) {
    // The update names just a segment and a ring, with no hit point, and that is enough to flash
    // the field.
    board->UpdateState({7, BoardTarget::MULTIPLY_3});
    EXPECT_TRUE(board->Field(BoardTarget::MULTIPLY_3, 7)->HitObject()->ActiveSelf());
    board->UpdateState({0, BoardTarget::DOUBLEBULL});
    EXPECT_TRUE(board->Bullseye()->HitObject()->ActiveSelf());
    // Segments run from 0 to 19, so 42 matches no field and the update has to be dropped.
    board->UpdateState({42, BoardTarget::RING_INNER});  // off the board: nothing, and no crash
    board->UpdateState({3, BoardTarget::NONE});
    // A target of NONE must not fall back to some field of the segment it names, so the inner ring
    // at 3 stays untouched.
    EXPECT_FALSE(board->Field(BoardTarget::RING_INNER, 3)->IsPrepared());
}
