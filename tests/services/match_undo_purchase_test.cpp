// The undo of a tournament match is paid from the player's wallet at the backend;
// a spend the backend refuses and a short wallet reach the player as boxes.
#include "services/FacadeFixture.h"
#include "services/MatchUndoPurchase.h"

namespace {

using Darts::ServerInterface;

// Spends soft currency through MatchUndoPurchase at a running backend and checks the wallet and
// the boxes that follow. Spend turns the asynchronous answer into a return value by running frames
// until the callback has come. BoxScreens calls its callbacks at once and keeps the error texts,
// so a box already counts as closed when the call that opened it returns.
struct BoxScreens : Darts::IMatchFlowScreens {
    std::vector<std::string> errors;
    void FadeOut(float, std::function<void()> done) override { done(); }
    void FadeIn(float, std::function<void()> done) override { done(); }
    void ShowIngame(std::function<void()> done) override { done(); }
    void ShowTournamentView(bool, std::function<void()> done) override { done(); }
    void ReplayTournament() override {}
    void SelectPlayTab() override {}
    void ShowResult(const Tandrel::Tournaments::MatchInfo&, std::function<void(int)> closed) override { closed(-1); }
    void ShowLevelUp(const ServerInterface::LevelUpEvent&, std::function<void()> closed) override { closed(); }
    void ShowError(const std::string& text, std::function<void()> closed) override {
        errors.push_back(text);
        closed();
    }
};

class MatchUndoPurchaseTest : public Testing::FacadeTest {
protected:
    // The outer optional tells whether an answer arrived, the inner one holds the error. An answer
    // that contains nullopt means the spend went through.
    std::optional<std::optional<std::string>> Spend(int amount) {
        std::optional<std::optional<std::string>> answer;
        purchase.SpendSoftCurrency(amount, [&](std::optional<std::string> e) { answer = e; });
        EXPECT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return answer.has_value(); }));
        return answer;
    }
    BoxScreens screens;
    // Declared after screens because members are initialised in order and the purchase is
    // constructed with them.
    Darts::MatchUndoPurchase purchase{screens};
};

TEST_F(MatchUndoPurchaseTest, SpendsFromTheWalletAtTheBackendAndTellsThePlayerWhenItCannot) {
    StartServer();
    Start("phone");
    ASSERT_EQ(SignIn(), std::nullopt);
    const std::int64_t before = ServerInterface::Wallet().Value();
    ASSERT_GT(before, 20);
    EXPECT_EQ(purchase.WalletBalance(), before);

    auto paid = Spend(20);
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(*paid, std::nullopt);
    EXPECT_EQ(purchase.WalletBalance(), before - 20) << "the wallet is the backend's after the spend";

    // Ten times the first balance is certainly more than what is left after the 20 were spent, so
    // the backend must refuse and the balance must not move.
    auto refused = Spend(static_cast<int>(before) * 10);
    ASSERT_TRUE(refused.has_value());
    ASSERT_TRUE(refused->has_value()) << "more than the wallet holds is refused";
    EXPECT_EQ(purchase.WalletBalance(), before - 20);
    bool closed = false;
    purchase.ShowErrorMessage(**refused, [&] { closed = true; });
    EXPECT_TRUE(closed);

    bool shopClosed = false;
    purchase.OpenShop([&] { shopClosed = true; });
    EXPECT_TRUE(shopClosed);
    // The backend's own text comes first, then the box that OpenShop shows in place of a shop.
    EXPECT_EQ(screens.errors, (std::vector<std::string>{**refused, "Not enough coins"}));
}

}  // namespace
