// Buying back throws: what a snapshot holds, what an undo restores (scores,
// counters, rule, highlight, the darts on the board), the price curve, and
// the refusals (no funds, a refused payment, no undos left).
#include "MatchFixture.h"

using namespace DartsTest;

namespace {

// Every test starts at the first aim with three undos on offer and enough money for all of them:
// 100 + 150 + 225 = 475 out of 1000. A refusal for lack of funds therefore happens only where a
// test lowers the wallet.
class UndoTest : public MatchFixture {
protected:
    void SetUp() override {
        ports.wallet = 1000;
        gc->SetUndoTerms(3, 100, 1.5f);
        Begin();
        ASSERT_TRUE(UntilAimReady());
    }
    // Throws the next dart at its own rule field and waits for the next aim.
    void ThrowOnRule() {
        ThrowAt(RuleField());
        // On return a fresh dart is waiting, so the dart count is the landed darts plus one.
        ASSERT_TRUE(UntilAimReady());
    }
    std::vector<glm::vec3> DartPositions() const {
        std::vector<glm::vec3> out;
        for (const auto& d : gc->DartObjects())
            if (d) out.push_back(d->transform().Position());
        return out;
    }
    bool Undo() {
        bool done = false;
        // The callback also runs when an undo is refused, so true means that an answer came, not
        // that a throw was taken back. It writes to a local variable and must therefore run before
        // this function returns.
        gc->Undo([&] { done = true; });
        rt.Step(DT);
        return done;
    }
};

}  // namespace

TEST_F(UndoTest, ThePriceRisesByTheTournamentsFactorInSinglePrecision) {
    // The first number is the undos left and the second the number granted; one undo turns (3, 3)
    // into (2, 3).
    EXPECT_EQ(gc->UndosLeft.Value(), glm::vec2(3, 3));
    const int expected[] = {100, 150, 225};
    for (int use = 1; use <= 3; ++use) {
        // Uses count from 1, and each one after the first multiplies the price by the factor: 100,
        // 100 x 1.5 = 150, 150 x 1.5 = 225.
        gc->SetUndoPrice(use);
        EXPECT_EQ(gc->UndoPrice.Value(), expected[use - 1]) << use;
    }
    gc->SetUndoTerms(2, 25, 1.5f);
    gc->SetUndoPrice(2);
    EXPECT_EQ(gc->UndoPrice.Value(), 37) << "the whole part of 37.5";
}

TEST_F(UndoTest, UndoingTheSecondDartRestoresTheBoardAsItWasBeforeIt) {
    ThrowOnRule();
    // These values are copied after the first dart, because the second throw changes them and the
    // undo has to bring them back.
    const int total = gc->TotalScore.Value();
    const int round = gc->ShotScore.Value();
    const Darts::RuleInfo rule = gc->Rule.Value();
    const auto darts = DartPositions();  // the first dart and the waiting one
    ASSERT_EQ(darts.size(), 2u);
    const auto fulfilled = gc->Fulfilled();
    ThrowOnRule();
    ASSERT_EQ(gc->Throw.Value(), 2);
    ASSERT_EQ(gc->UndoSnapshots().size(), 2u);
    // A reference into the snapshot list, used only before the undo, which takes the last snapshot
    // away.
    const auto& snap = gc->UndoSnapshots().back();
    EXPECT_EQ(snap.Throw, 1);
    EXPECT_EQ(snap.DartPositions.size(), 1u) << "the dart just thrown is not in its own snapshot";

    // Drops the updates made so far, so the one seen later can come only from the undo.
    ports.scoreUpdates.clear();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(ports.spends, std::vector<int>{100});
    EXPECT_EQ(gc->Throw.Value(), 1);
    EXPECT_EQ(gc->Shot.Value(), 0);
    EXPECT_EQ(gc->ShotScore.Value(), round);
    EXPECT_EQ(gc->TotalScore.Value(), total);
    EXPECT_EQ(ports.scoreUpdates, std::vector<int>{total});
    EXPECT_EQ(gc->Rule.Value().number, rule.number);
    EXPECT_EQ(gc->Rule.Value().target, rule.target);
    EXPECT_EQ(gc->Fulfilled(), fulfilled);
    EXPECT_EQ(board->CurrentHitInfo().target, rule.target) << "the rule's field is lit again";
    EXPECT_EQ(board->CurrentHitInfo().number, rule.number);
    EXPECT_TRUE(board->Field(rule.target, rule.number)->IsActive());
    EXPECT_EQ(gc->CurrentState.Value(), State::AIM);
    // The first dart back where it landed, and a fresh dart to aim.
    const auto after = DartPositions();
    ASSERT_EQ(after.size(), 2u);
    // Only the first dart is compared by position; the second is a new one that replaces the dart
    // taken back.
    EXPECT_NEAR(glm::distance(after[0], darts[0]), 0.0f, 1e-5f);
    EXPECT_FALSE(gc->DartObjects()[0]->GetComponent<Darts::Dart>()->AllowGrabber());
    EXPECT_EQ(gc->UndosLeft.Value(), glm::vec2(2, 3));
    EXPECT_EQ(gc->UndoPrice.Value(), 150);
    EXPECT_EQ(rt.Store().GetInt("UNDO_USED", 0), 1);
    EXPECT_TRUE(ports.HasEvent("undo"));
    EXPECT_EQ(ports.resources, (std::vector<std::pair<int, std::string>>{{-100, "undo"}}));
    EXPECT_TRUE(gc->IsUndo()) << "the HUD skips the counting animation";
    // The flag answers true once per undo, so a second reader would miss it.
    EXPECT_FALSE(gc->IsUndo()) << "reading the flag clears it";
}

TEST_F(UndoTest, UndoingTheLastDartOfARoundTakesBackTheRoundsTotal) {
    ThrowOnRule();
    ThrowOnRule();
    // Taken after two darts, since the third throw ends the round and starts a new one.
    const int round = gc->ShotScore.Value();
    ThrowOnRule();  // the round ends: its points go into the total, next round aims
    ASSERT_EQ(gc->Shot.Value(), 1);
    ASSERT_EQ(gc->Throw.Value(), 0);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gc->Shot.Value(), 0);
    EXPECT_EQ(gc->Throw.Value(), 2);
    EXPECT_EQ(gc->ShotScore.Value(), round);
    // The finished round had already been added, so the undo must take the whole round out of the
    // total and not just the last dart.
    EXPECT_EQ(gc->TotalScore.Value(), 0);
    EXPECT_EQ(DartPositions().size(), 3u) << "the round's first two darts and a fresh one";
    // A second undo goes one throw further back, at the next price.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(ports.spends, (std::vector<int>{100, 150}));
    EXPECT_EQ(gc->Throw.Value(), 1);
    // One landed dart and a fresh one remain.
    EXPECT_EQ(DartPositions().size(), 2u);
}

TEST_F(UndoTest, RefusedUndosChangeNothing) {
    ThrowOnRule();
    const auto before = DartPositions();
    const int total = gc->TotalScore.Value(), round = gc->ShotScore.Value();
    auto unchanged = [&](const char* why) {
        EXPECT_EQ(gc->Throw.Value(), 1) << why;
        EXPECT_EQ(gc->ShotScore.Value(), round) << why;
        EXPECT_EQ(gc->TotalScore.Value(), total) << why;
        EXPECT_EQ(DartPositions().size(), before.size()) << why;
        EXPECT_EQ(gc->UndoSnapshots().size(), 1u) << why;
        EXPECT_EQ(gc->UndosLeft.Value(), glm::vec2(3, 3)) << why;
    };

    // One less than the price of 100, the closest case that must be refused.
    ports.wallet = 99;
    ASSERT_TRUE(Undo());
    EXPECT_EQ(ports.shopsOpened, 1);
    EXPECT_TRUE(ports.spends.empty()) << "a short wallet opens the shop and spends nothing";
    unchanged("short wallet");

    // The wallet is full again so that the funds check passes and the refusal comes from the
    // payment itself. The snapshot and the use are both kept, so the player can try again.
    ports.wallet = 1000;
    ports.spendError = "NOT ENOUGH SOFT CURRENCY";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(ports.errors, std::vector<std::string>{"NOT ENOUGH SOFT CURRENCY"});
    unchanged("refused payment");
    EXPECT_EQ(rt.Store().GetInt("UNDO_USED", 0), 0);
}

TEST_F(UndoTest, NoUndoOnceTheUsesAreSpentOrTheMatchIsOver) {
    gc->SetUndoTerms(1, 10, 2.0f);
    ThrowOnRule();
    ThrowOnRule();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(gc->UndosLeft.Value(), glm::vec2(0, 1));
    EXPECT_FALSE(gc->UndoAvailable()) << "snapshots are left, but no uses";
    // The call is still answered although nothing happens, and the spend count of 1 shows that no
    // second payment was made.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(ports.spends.size(), 1u);

    // A payment that answers after the match was left restores nothing.
    gc->SetUndoTerms(2, 10, 2.0f);
    ThrowOnRule();
    // Holds the payment's answer back until heldSpend is called, which lets the match be aborted
    // in between.
    ports.holdSpend = true;
    // No callback is needed: Undo accepts null here, and the helper above would be left with an
    // answer arriving after its local flag is gone.
    gc->Undo(nullptr);
    gc->AbortGame();
    ports.heldSpend();
    rt.Step(DT);
    // A completed undo would have gone back to AIM, so staying in END shows that the late answer
    // was dropped.
    EXPECT_EQ(gc->CurrentState.Value(), State::END);
}
