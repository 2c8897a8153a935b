// The modal stack and the screen states of the UI controller, on the UI root
// built from the game's documents and the headless clock.
#include <vector>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "game/GameController.h"
#include "ui/MessageBox.h"
#include "ui/StartScreen.h"
#include "ui/StartupScreens.h"
#include "ui/UIFixture.h"

using Darts::MessageBox;
using Darts::MessageBoxType;
using Darts::UIController;
using Darts::UIWindow;

namespace {

// Opens real message boxes on the UI controller and follows them through fades, taps and closing.
// Box shows one and records its result, and IndexOf tells where a widget stands among its
// siblings, which is how the tests check what lies above what. Closing has two moments that the
// tests keep apart: the window leaves the stack at once, while its result arrives only after the
// fade, so a test runs the clock before it looks at results. A result is the index of the button,
// or -1 when the window was closed without one.
class ModalStack : public UIFixture {
protected:
    MessageBox* Box(std::vector<int>* results = nullptr, std::vector<std::string> captions = {"OK"}) {
        // Only the pointer is captured, so the vector must outlive the closing of the window. Null
        // means the caller does not care about the result.
        auto* box = ui->ShowModal<MessageBox>("MessageBox", [results](int r) {
            if (results) results->push_back(r);
        });
        EXPECT_NE(box, nullptr);
        if (box) box->SetData(MessageBoxType::INFO, captions, "hello");
        return box;
    }
    int IndexOf(const Engine::Ui::Widget* w) {
        const auto& kids = w->Parent()->Children();
        for (std::size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == w) return static_cast<int>(i);
        // The widget is not among its parent's children.
        return -1;
    }
};

TEST_F(ModalStack, EveryWindowGoesAboveAllBeforeItAndClosingOnceClosesTheTop) {
    std::vector<int> first, second;
    MessageBox* a = Box(&first);
    MessageBox* b = Box(&second);
    // The first window gets 33 and each further one 2 more: 33, 35 and, at the end of this test,
    // 37 although both earlier windows are gone by then.
    EXPECT_FLOAT_EQ(a->z(), 33.0f);
    EXPECT_FLOAT_EQ(b->z(), 35.0f);
    EXPECT_EQ(ui->CurrentModalView.Value(), b);
    EXPECT_GT(IndexOf(b->Rect()), IndexOf(a->Rect()));

    ui->HideModal();
    // Checked before any time passes: the window below becomes current as soon as the closing
    // starts.
    EXPECT_EQ(ui->CurrentModalView.Value(), a);
    Run(0.25f);
    EXPECT_EQ(second, std::vector<int>{-1});
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(ui->ModalStack().size(), 1u);

    ui->HideModal();
    Run(0.25f);
    EXPECT_EQ(first, std::vector<int>{-1});
    EXPECT_EQ(ui->CurrentModalView.Value(), nullptr);
    EXPECT_FLOAT_EQ(Box()->z(), 37.0f);  // the counter never goes down
}

TEST_F(ModalStack, AnUnknownNameGivesNoWindowAndLeavesTheStack) {
    Box();
    // The callback fails the test if it runs: a window that was never made must not report a
    // result.
    EXPECT_EQ(ui->ShowModal("NoSuchWindow", [](int) { FAIL(); }), nullptr);
    EXPECT_EQ(ui->ModalStack().size(), 1u);
    // The counter is in thousandths of z, so 33000 is the 33 of the first box. The failed call
    // used up no step.
    EXPECT_EQ(ui->CurrentZ(), 33000);
}

TEST_F(ModalStack, BackdropFadesInOnceSitsBehindTheTopWindowAndFadesOutAtTheEnd) {
    MessageBox* a = Box();
    Run(0.35f);
    // Still running although the fade-in is over: it counts as running for as long as it is shown.
    EXPECT_TRUE(blende->IsRunning());
    EXPECT_NEAR(blende->Alpha(), Darts::Blende::MAX_ALPHA, 1e-4);
    Engine::Ui::Widget* backdrop = Engine::Ui::WidgetNode::Of(blende->gameObject());
    // One place before the window among the siblings, so directly behind it and in front of
    // everything else.
    EXPECT_EQ(IndexOf(backdrop) + 1, IndexOf(a->Rect()));

    MessageBox* b = Box();
    rt.Step();
    // One frame after the second window opens, a restarted fade would still be far below the
    // maximum.
    EXPECT_NEAR(blende->Alpha(), Darts::Blende::MAX_ALPHA, 1e-4);  // only moves
    EXPECT_EQ(IndexOf(backdrop) + 1, IndexOf(b->Rect()));
    // The backdrop's z has the opposite sign to the window's: with the second box at 35 it is 0.01
    // - 35 = -34.99.
    EXPECT_NEAR(blende->z(), 0.01f - b->z(), 1e-4);

    ui->HideAllModals();
    EXPECT_TRUE(ui->ModalStack().empty());
    Run(0.35f);
    EXPECT_NEAR(blende->Alpha(), 0.0f, 1e-4);
    EXPECT_FALSE(blende->IsRunning());
}

TEST_F(ModalStack, TapOutsideClosesAfterTheDelayOnlyWhenAllowed) {
    std::vector<int> results;
    MessageBox* box = Box(&results);
    Run(0.3f);
    Engine::Ui::TapAt(rt, {20, 940});  // on the backdrop, above the panel
    EXPECT_EQ(ui->CurrentModalView.Value(), box);  // 0.1 s later
    // Takes the clock past the 0.1 s delay. The window then leaves the stack, and its result needs
    // the further 0.25 s of fading.
    Run(0.12f);
    EXPECT_EQ(ui->CurrentModalView.Value(), nullptr);
    Run(0.25f);
    EXPECT_EQ(results, std::vector<int>{-1});

    MessageBox* fixed = Box(&results);
    // Read when the tap comes, so it can be set on a window that is already open.
    fixed->allowClickOutside = false;
    Run(0.3f);
    Engine::Ui::TapAt(rt, {20, 940});
    Run(0.3f);
    EXPECT_EQ(ui->CurrentModalView.Value(), fixed);
}

TEST_F(ModalStack, AWindowClosedDuringItsFadeInClosesOnceAndIgnoresTapsOutside) {
    std::vector<int> results;
    MessageBox* box = Box(&results);
    // A single frame, so the fade-in has begun but is far from done.
    rt.Step();
    ui->HideModal();
    EXPECT_TRUE(box->IsHiding());
    box->ClickOutside();  // already fading out: nothing more happens
    Run(0.5f);
    EXPECT_EQ(results, std::vector<int>{-1});
    EXPECT_TRUE(ui->ModalStack().empty());
}

TEST_F(ModalStack, OnlyTheTopWindowsButtonsRespond) {
    std::vector<int> lower, upper;
    Box(&lower);
    Run(0.3f);
    ASSERT_TRUE(CanTap("button0"));
    Box(&upper, {"yes", "no"});
    Run(0.3f);
    // Two boxes: the tap finds the upper one's button, the lower one's are locked.
    auto* lowerBox = dynamic_cast<MessageBox*>(ui->ModalStack()[0].Get());
    // Index 0 of the stack is the lowest window. Its buttons were usable before the second box
    // came, as the tap check above shows, and are unlocked again once that box is gone.
    EXPECT_FALSE(lowerBox->ButtonAt(0).interactable);
    EXPECT_FALSE(lowerBox->CloseButton().interactable);
    Tap("button1");
    Run(0.3f);
    EXPECT_EQ(upper, std::vector<int>{1});
    EXPECT_TRUE(lowerBox->ButtonAt(0).interactable);
    EXPECT_TRUE(lower.empty());
}

TEST_F(ModalStack, MessageBoxShowsOneButtonPerCaptionAndGivesItsIndex) {
    struct Case {
        std::vector<std::string> captions;
        std::string tap;
        int result;
    };
    // One to three captions, then the close button, which gives -1 and not an index. Each box is
    // closed before the next opens, so the names find the right one.
    for (const Case& c : std::vector<Case>{{{"OK"}, "button0", 0},
                                           {{"yes", "no"}, "button1", 1},
                                           {{"a", "b", "c"}, "button2", 2},
                                           {{"yes", "no"}, "close", -1}}) {
        std::vector<int> results;
        MessageBox* box = Box(&results, c.captions);
        Run(0.3f);
        // The box has three buttons whatever the captions; those without a caption must be hidden.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Engine::Ui::IsVisible(box->ButtonAt(i)), i < static_cast<int>(c.captions.size())) << i;
        EXPECT_EQ(Engine::Ui::WidgetNode::Of<Engine::Ui::Text>(*box->gameObject().FindChild("panel/buttons/button0/caption"))
                      ->GetText(),
                  c.captions[0]);
        Tap(c.tap);
        Run(0.3f);
        EXPECT_EQ(results, std::vector<int>{c.result}) << c.tap;
    }
}

TEST_F(ModalStack, ErrorMessageHasTheLocalizedOkAndTitle) {
    int closed = 0;
    ui->ShowErrorMessage("broken", [&closed] { ++closed; });
    auto* box = dynamic_cast<MessageBox*>(ui->CurrentModalView.Value());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Title()->GetText(), "Error");
    EXPECT_EQ(box->Message().GetText(), "broken");
    Run(0.3f);
    Tap("button0");
    Run(0.3f);
    EXPECT_EQ(closed, 1);
}

TEST_F(ModalStack, HideByNameClosesTheFirstMatchFromBelowWithoutTouchingTheTop) {
    std::vector<int> lower, upper;
    MessageBox* a = Box(&lower);
    // Renamed so that "MessageBox" fits the lower window only. The start of a name is enough, as
    // "Oth" finding "Other" shows below.
    a->gameObject().SetName("MessageBoxLower");
    MessageBox* b = Box(&upper);
    b->gameObject().SetName("Other");
    ui->HideModal("MessageBox");
    // Unchanged, because the closed window was not the top one.
    EXPECT_EQ(ui->CurrentModalView.Value(), b);
    Run(0.3f);
    EXPECT_EQ(lower, std::vector<int>{-1});
    EXPECT_TRUE(upper.empty());
    ui->HideModal("Oth");
    Run(0.3f);
    EXPECT_EQ(upper, std::vector<int>{-1});
}

TEST_F(ModalStack, AViewBelowAWindowIsInactiveAndItsControlsLocked) {
    ui->SetStateImmediately(UIController::State::START_SCREEN);
    rt.Step();
    auto* screen = Engine::ExistingInstance<UIController>()->startScreenUI->GetComponent<Darts::StartScreen>();
    ASSERT_TRUE(screen->IsActive());
    auto& settings = *Engine::Ui::WidgetNode::Of<Engine::Ui::Button>(*screen->gameObject().FindChild("btnSettings"));
    settings.interactable = false;  // closing the window unlocks even what was locked before
    Box();
    EXPECT_FALSE(screen->IsActive());
    EXPECT_FALSE(settings.interactable);
    ui->HideModal();
    // No time has run since HideModal: the view comes back when the closing starts, not when the
    // window has faded.
    EXPECT_TRUE(screen->IsActive());
    EXPECT_TRUE(settings.interactable);
}

// Adds nothing to the fixture; it gives the screen state tests a suite name of their own.
class ScreenStates : public UIFixture {};

TEST_F(ScreenStates, SetStateCallsBackWhenBlackAndFadesInAfterTheGap) {
    std::vector<UIController::State> calls;
    ui->SetState(UIController::State::START_SCREEN, [&](UIController::State s) {
        // Runs while the screen is fully black, with UIState already at the new value, so a caller
        // can swap things here unseen.
        calls.push_back(s);
        EXPECT_NEAR(blende->Alpha(), 1.0f, 1e-4);
        EXPECT_EQ(ui->UIState.Value(), UIController::State::START_SCREEN);
    });
    // Measured from SetState: at 0.45 s the old state still holds, by 0.55 s the callback has run,
    // at 0.8 s it is still black and by 1.4 s the new screen is clear.
    Run(0.45f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ui->CurrentState(), UIController::State::AWAIT_GDPR);
    Run(0.1f);
    ASSERT_EQ(calls.size(), 1u);
    Run(0.25f);
    EXPECT_NEAR(blende->Alpha(), 1.0f, 1e-4);  // still black in the gap
    Run(0.6f);
    EXPECT_NEAR(blende->Alpha(), 0.0f, 1e-4);
    EXPECT_FALSE(blende->IsRunning());
}

TEST_F(ScreenStates, ShowsTheScreenObjectsOfEachState) {
    EXPECT_EQ(ui->CurrentState(), UIController::State::AWAIT_GDPR);
    // The title background is shared by the consent and start states and goes only with the
    // tournament view.
    EXPECT_TRUE(ui->titleBackground->ActiveSelf());
    EXPECT_FALSE(ui->startScreenUI->ActiveSelf());
    ui->SetStateImmediately(UIController::State::START_SCREEN);
    EXPECT_TRUE(ui->titleBackground->ActiveSelf());
    EXPECT_TRUE(ui->startScreenUI->ActiveSelf());
    ui->SetStateImmediately(UIController::State::TOURNAMENT_VIEW);
    EXPECT_FALSE(ui->titleBackground->ActiveSelf());
    EXPECT_FALSE(ui->startScreenUI->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(ModalStack, AStartUpErrorThatCannotBeClosedLeavesOnlyItsButton) {
    Darts::StartupScreens screens(*ui);
    int closed = 0;
    // The false takes away both ways round the button: the close button cannot be tapped and a tap
    // beside the box does nothing. The callback runs only for button0.
    screens.ShowErrorBox("cantLogin", false, [&closed] { ++closed; });
    auto* box = dynamic_cast<MessageBox*>(ui->CurrentModalView.Value());
    ASSERT_NE(box, nullptr);
    Run(0.3f);
    EXPECT_FALSE(CanTap("close"));
    Engine::Ui::TapAt(rt, {20, 940});
    Run(0.3f);
    EXPECT_EQ(closed, 0);
    Tap("button0");
    Run(0.3f);
    EXPECT_EQ(closed, 1);
}

}  // namespace

namespace {

// The back key (Escape): the top window when a tap beside it would close it; the
// settings with the abort when nothing is open during a match; else nothing.
class BackKey : public ModalStack {
protected:
    // The key is handled in the next frame; the 0.3 s after it cover a window's fade, so results
    // can be checked straight away.
    void Escape() {
        rt.PressKey(Engine::Key::ESCAPE);
        rt.Step();
        Run(0.3f);
    }
};

TEST_F(BackKey, ClosesTheTopWindowOnlyWhereATapBesideItWould) {
    std::vector<int> lower, upper, fixed;
    Box(&lower);
    Box(&upper);
    Escape();
    EXPECT_EQ(upper, std::vector<int>{-1});
    EXPECT_TRUE(lower.empty());
    // Not closable from outside, so Escape must leave it on top of the first box, which makes the
    // stack two high. Only its own button clears the way for the next Escape.
    ui->ShowMessageBox(MessageBoxType::ERROR, {"OK"}, "wants an answer", false, [&](int r) { fixed.push_back(r); });
    Escape();
    EXPECT_TRUE(fixed.empty());
    EXPECT_EQ(ui->ModalStack().size(), 2u);
    Tap("button0");
    Run(0.3f);
    Escape();
    EXPECT_EQ(lower, std::vector<int>{-1});
    Escape();  // nothing open, no match: nothing happens
    EXPECT_EQ(ui->CurrentModalView.Value(), nullptr);
}

TEST_F(BackKey, DuringAMatchOpensTheSettingsWithTheAbortAndClosesThemAgain) {
    Darts::PendingMatchServices services;
    services.quiet = true;
    // The scene is built with the ports before there is a controller to serve; Attach connects the
    // two afterwards and so has to follow.
    Darts::MatchScene match = Darts::BuildMatchScene(rt, Darts::LoadMatchDocument(rt), services.Ports());
    services.Attach(*match.controller);
    rt.Step();
    ui->SetStateImmediately(UIController::State::INGAME);
    Escape();
    // Being on the in-game screen is not enough: the controller must also have reached a playing
    // state, which AIM provides below.
    EXPECT_EQ(ui->CurrentModalView.Value(), nullptr) << "before the match begins";

    match.controller->SetState(Darts::GameController::State::AIM);
    Escape();
    UIWindow* settings = ui->CurrentModalView.Value();
    ASSERT_NE(settings, nullptr);
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // "Settings".
    EXPECT_EQ(settings->gameObject().Name().rfind("Settings", 0), 0u);
    EXPECT_TRUE(CanTap("btnExit")) << "the window that holds the abort";
    Escape();
    EXPECT_EQ(ui->CurrentModalView.Value(), nullptr);
    EXPECT_TRUE(ui->ModalStack().empty());

    // The match is still aiming here; only the screen state differs, and that alone keeps Escape
    // from opening the settings.
    ui->SetStateImmediately(UIController::State::TOURNAMENT_VIEW);
    Escape();
    EXPECT_EQ(ui->CurrentModalView.Value(), nullptr) << "not on the menus";
}

}  // namespace
