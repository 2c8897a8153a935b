// Money through the facade: the entry fee, pending pack purchases across restarts,
// rewarded videos and the daily ad cap.
#include "platform/SandboxPurchasing.h"
#include "services/DartsStore.h"
#include "services/FacadeFixture.h"
#include "game/Settings.h"
#include "services/SandboxSecrets.h"

namespace {

using Darts::ServerInterface;
using Testing::FacadeTest;
using namespace Tandrel::Tournaments;

TEST_F(FacadeTest, AnEntryTheWalletCannotPayIsRefusedAndCostsNothing) {
    StartServer();
    Start("phone");
    ASSERT_EQ(SignIn(), std::nullopt);
    TournamentInfo dear = Tournament(5);  // 2500 entry against a wallet of 1000
    // Guards the premise: if the entry fee or the starting wallet changed, the test would no
    // longer be about a wallet that is too small.
    ASSERT_GT(dear.entryFee, ServerInterface::Wallet().Value());
    ServerInterface::SetTournament(dear);
    std::optional<bool> ok;
    int notified = 0;
    // Counting notifications also catches a fee that is taken and then paid back, which the final
    // balance alone would not show.
    auto sub = ServerInterface::Wallet().Changes().Subscribe([&](std::int64_t) { ++notified; });
    ServerInterface::StartTournament([&](bool started, StartMatchResponse) { ok = started; });
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(ServerInterface::Wallet().Value(), 1000);
    // No match was opened either; 0 means there is none.
    EXPECT_EQ(API::currentMatchId, 0);
}

// A store on the sandbox purchasing service, started after sign-in like at start-up.
struct StoreOnDevice {
    // Members are built in the order they are declared, so the confirmer exists before the
    // purchasing service that is given it.
    Darts::ScriptedPurchaseConfirmer confirmer;
    Darts::SandboxPurchasing purchasing;
    Darts::DartsStore* store = nullptr;
    // Needs a started facade, since it hangs the store on the ServerInterface instance. The
    // purchasing service and the facade's pointer are both set before Init runs.
    StoreOnDevice(Engine::Runtime& rt, std::function<std::int64_t()> now)
        : purchasing(confirmer, Darts::SandboxSecrets::Store(), std::move(now)) {
        store = &rt.GetScene().CreateObject("DartsStore").AddComponent<Darts::DartsStore>();
        store->purchasing = &purchasing;
        Engine::Instance<ServerInterface>()->store = store;
        store->Init();
    }
};

TEST_F(FacadeTest, APackBoughtButNotCreditedIsRedeemedAtTheNextStartAndOnlyOnce) {
    StartServer();
    const std::string pack = "com.tandrel.darts.sc_pack_m_nonpayer";
    // Holds its own copy of the clock handle, so purchase times follow the test clock in all three
    // starts.
    auto now = [c = clock] { return c->NowMs() / 1000; };
    {
        // Each block is one run of the game under the same device name, which is how the purchase
        // is found again. The device object dies at the end of its block, before the next start.
        Start("phone");
        ASSERT_EQ(SignIn(), std::nullopt);
        StoreOnDevice device(*runtime, now);
        ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return device.store->IsInitialized.Value(); }));
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // a receipt.
        std::optional<std::optional<std::string>> receipt;
        device.store->PurchaseProduct(pack, [&](auto error, auto r) {
            EXPECT_EQ(error, std::nullopt);
            receipt = r;
        });
        ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return receipt.has_value(); }));
        ASSERT_TRUE(receipt->has_value());
        // The game stops before the receipt reached the backend.
        EXPECT_EQ(device.purchasing.PendingProductIds(), std::vector<std::string>{pack});
        EXPECT_EQ(ServerInterface::Wallet().Value(), 1000);
    }
    std::int64_t credited = 0;
    {
        Start("phone");
        ASSERT_EQ(SignIn(), std::nullopt);
        StoreOnDevice device(*runtime, now);
        ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return device.store->IsInitialized.Value(); }));
        EXPECT_EQ(device.purchasing.PendingProductIds(), std::vector<std::string>{pack}) << "kept across the restart";
        // The test makes no call to redeem: running frames after the store's start is enough to
        // credit the pack and clear it from the pending list.
        ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return device.purchasing.PendingProductIds().empty(); }));
        credited = ServerInterface::Wallet().Value();
        EXPECT_GT(credited, 1000);
        EXPECT_EQ(device.confirmer.asked, 0) << "nothing is bought a second time";
    }
    {
        Start("phone");
        ASSERT_EQ(SignIn(), std::nullopt);
        StoreOnDevice device(*runtime, now);
        ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return device.store->IsInitialized.Value(); }));
        // Gives a second redemption time to happen; the balance must stay as it was after the
        // first.
        runtime->RunFor(1);
        EXPECT_EQ(ServerInterface::Wallet().Value(), credited);
    }
}

TEST_F(FacadeTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    StartServer();
    Start("phone");
    ASSERT_EQ(SignIn(), std::nullopt);
    auto* ads = Engine::Instance<Darts::AdController>();
    // What the screens do: claim the reward only for a video that ran to its end.
    auto watch = [&](bool closeEarly) {
        std::optional<bool> ok;
        std::optional<std::optional<std::string>> claimed;
        ads->ShowRewardedVideo([&](bool watched) {
            ok = watched;
            if (watched) ServerInterface::ClaimAdReward([&](std::optional<std::string> e) { claimed = e; });
        });
        // Half of the running time: the video must still be showing, so closing it now counts as
        // too early.
        runtime->RunFor(Darts::SandboxAds::REWARDED_SECONDS / 2);
        EXPECT_TRUE(adPresenter.showing);
        if (closeEarly) adPresenter.PressClose();
        // A video closed early is finished once its answer is in; one watched to the end must also
        // wait for the reply to the claim, or the wallet would be read too soon.
        EXPECT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return ok.has_value() && (!*ok || claimed.has_value()); }));
        return ok.value_or(false);
    };
    EXPECT_FALSE(watch(true));
    // Leaves time for a late credit to show up before the balance is checked.
    runtime->RunFor(1);
    EXPECT_EQ(ServerInterface::Wallet().Value(), 1000);
    EXPECT_TRUE(watch(false));
    EXPECT_FALSE(adPresenter.showing);
    EXPECT_EQ(ServerInterface::Wallet().Value(), 1000 + config.adRewardSc);
}

TEST_F(FacadeTest, AfterTheDailyCapNoVideoIsOfferedUntilTheNextDay) {
    StartServer({{"bots", {{"enabled", false}}}, {"ads", {{"daily_cap", 2}}}});
    Start("phone");
    ASSERT_EQ(SignIn(), std::nullopt);
    // Returns nullopt when the claim was paid and the error text otherwise; a claim that never
    // gets a reply becomes "no answer" and cannot pass for success.
    auto claim = [&] {
        std::optional<std::optional<std::string>> e;
        ServerInterface::ClaimAdReward([&](std::optional<std::string> err) { e = err; });
        EXPECT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return e.has_value(); }));
        return e.value_or("no answer");
    };
    EXPECT_EQ(claim(), std::nullopt);
    EXPECT_EQ(claim(), std::nullopt);
    // Two claims have used up the cap of 2, but a video is still on offer: only the refusal of the
    // third claim turns the offer off.
    EXPECT_TRUE(Darts::AdController::IsRewardedAdAvailable());
    const auto wallet = ServerInterface::Wallet().Value();
    EXPECT_EQ(claim(), std::optional<std::string>(ServerInterface::AD_CAP_ERROR));
    EXPECT_EQ(ServerInterface::Wallet().Value(), wallet);
    EXPECT_FALSE(Darts::AdController::IsRewardedAdAvailable());

    std::optional<bool> shown;
    // Past the cap the request is answered with false and the presenter is never asked to show
    // anything.
    Engine::Instance<Darts::AdController>()->ShowRewardedVideo([&](bool ok) { shown = ok; });
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return shown.has_value(); }));
    EXPECT_FALSE(*shown);
    EXPECT_EQ(adPresenter.shown, 0);

    // A full 24 hours reaches the next day from any hour. The device and the server read the same
    // clock, so the offer returns and the claim is accepted again.
    clock->AdvanceSeconds(24 * 3600);
    EXPECT_TRUE(Darts::AdController::IsRewardedAdAvailable());
    EXPECT_EQ(claim(), std::nullopt);
}

TEST_F(FacadeTest, InterstitialsAndTheBannerStayAwayOnceAdsAreRemoved) {
    StartServer();
    Start("phone");
    auto* ads = Engine::Instance<Darts::AdController>();
    // Returns true when the callback ran inside the call itself, meaning that no ad was shown.
    // Otherwise it waits for the ad to close, which it must do because the callback writes to a
    // local variable.
    auto interstitial = [&] {
        bool closed = false;
        ads->ShowInterstitial([&] { closed = true; });
        const bool atOnce = closed;
        EXPECT_TRUE(RunUntil([&] { return closed; }, 10));
        return atOnce;
    };
    Darts::Settings::SetAdsRemoved(false);
    EXPECT_FALSE(interstitial()) << "shown, then closed when its time ran out";
    EXPECT_EQ(adPresenter.shown, 1);
    ads->ShowBanner();
    ASSERT_TRUE(RunUntil([&] { return adPresenter.bannerVisible; }, 1));

    // Must act on the banner already on screen, not only on later requests.
    Darts::Settings::SetAdsRemoved(true);
    EXPECT_FALSE(adPresenter.bannerVisible) << "removing the ads takes the banner away at once";
    EXPECT_TRUE(interstitial());
    ads->ShowBanner();
    runtime->RunFor(0.5f);
    // Still the one interstitial from before the ads were removed.
    EXPECT_EQ(adPresenter.shown, 1);
    EXPECT_FALSE(adPresenter.bannerVisible);
}

}  // namespace
