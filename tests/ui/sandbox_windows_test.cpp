// The sandbox windows answer once, with what the player pressed: the account
// chooser picks a known account or makes a new one, the purchase window buys
// only on its button, the ad counts down and its close button reports the
// close while an ad that ended on its own goes without one, and the rating
// prompt maps its three buttons.
#include "UIFixture.h"

#include "engine/ui/Text.h"
#include "ui/SandboxWindows.h"

using namespace Darts;

namespace {

class SandboxWindowsTest : public UIFixture {
protected:
    // Taps `name` once the window's fade-in lets it be tapped, then lets the window close.
    void Press(std::string_view name) {
        for (int i = 0; i < 60 && !CanTap(name); ++i) rt.Step();
        ASSERT_TRUE(Tap(name));
        Run(0.5f);
    }
};

TEST_F(SandboxWindowsTest, TheAccountChooserPicksAKnownAccountOrMakesANewOne) {
    AccountChooserPresenter chooser;
    const std::vector<SandboxAccount> known{{"a1", "Ann"}, {"b2", "Bob"}, {"c3", "Cid"}};
    std::vector<std::optional<SandboxAccount>> answers;
    auto record = [&](std::optional<SandboxAccount> a) { answers.push_back(std::move(a)); };

    chooser.ChooseAccount(known, record);
    Press("AccountChooser/panel/buttons/button1");
    chooser.ChooseAccount(known, record);
    Press("AccountChooser/panel/buttons/button2");  // after the two shown: a new account
    chooser.ChooseAccount({}, record);
    Press("AccountChooser/panel/close");

    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], (SandboxAccount{"b2", "Bob"}));
    ASSERT_TRUE(answers[1].has_value());
    EXPECT_EQ(answers[1]->name, "Desktop player 4");
    EXPECT_FALSE(answers[1]->id.empty());
    EXPECT_FALSE(answers[2].has_value());  // closed: cancelled
}

TEST_F(SandboxWindowsTest, APurchaseIsMadeOnlyWithItsButton) {
    PurchaseConfirmPresenter confirmer;
    Product pack;
    pack.definition.id = "cash_1";
    pack.metadata.localizedTitle = "A bag of coins";
    pack.metadata.localizedPriceString = "0,99 €";
    std::vector<bool> answers;
    confirmer.ConfirmPurchase(pack, [&](bool buy) { answers.push_back(buy); });
    Press("PurchaseConfirm/panel/buttons/button0");
    confirmer.ConfirmPurchase(pack, [&](bool buy) { answers.push_back(buy); });
    Press("PurchaseConfirm/panel/close");
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(SandboxWindowsTest, TheAdCountsDownAndOnlyItsCloseButtonReportsAClose) {
    AdWindowPresenter presenter;
    int closes = 0;
    presenter.Show(AdKind::Rewarded, 5, [&] { ++closes; });
    Run(0.3f);
    auto countdown = [&] { return Engine::Ui::FindVisible(Tree(), "SandboxAd/panel/countdown")->DisplayText(); };
    EXPECT_EQ(countdown(), "5");
    presenter.SetSecondsLeft(2.4f);
    EXPECT_EQ(countdown(), "3");
    Press("SandboxAd/panel/close");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(CanTap("SandboxAd/panel/close"));

    // Watched to the end: the sandbox takes the window away, no close is reported.
    presenter.Show(AdKind::Interstitial, 1, [&] { ++closes; });
    Run(0.3f);
    presenter.Hide();
    Run(0.5f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ui->ModalStack().size(), 0u);
}

TEST_F(SandboxWindowsTest, TheRatingPromptMapsItsButtons) {
    RatingPromptPresenter prompt;
    std::vector<RatingAnswer> answers;
    for (const char* button : {"button0", "button1", "button2", "close"}) {
        prompt.AskForRating([&](RatingAnswer a) { answers.push_back(a); });
        Press(std::string("RatingPrompt/panel/") + (std::string(button) == "close" ? "" : "buttons/") + button);
    }
    EXPECT_EQ(answers, (std::vector<RatingAnswer>{RatingAnswer::Rated, RatingAnswer::Later, RatingAnswer::Never,
                                                   RatingAnswer::Later}));
}

}  // namespace
