// Signing in through the facade: Google with the anonymous account as the fallback,
// and the start-up flow's version gate and retry loop.
#include "services/FacadeFixture.h"
#include <fstream>

#include "services/StartupFlow.h"

namespace {

using Darts::ServerInterface;
using LoginType = ServerInterface::LoginType;
using Testing::FacadeTest;

// All three cases expect a sign-in without an error. What differs is the account it ends on, and
// the rejected Google code has to end like the phone with no Google account at all.
TEST_F(FacadeTest, StartUpSignsInWithGoogleWhenItCanAndAnonymouslyOtherwise) {
    struct Case {
        const char* what;
        bool rememberedGoogleAccount;
        std::string secret;  // what the device signs its auth code with
        LoginType expected;
    };
    const Case cases[] = {
        {"no Google account on the device", false, Integration::GOOGLE_SECRET, LoginType::ANONYMOUS},
        {"a Google account", true, Integration::GOOGLE_SECRET, LoginType::GOOGLE},
        {"a Google code the backend rejects", true, "not-the-servers-secret", LoginType::ANONYMOUS},
    };
    StartServer();
    int device = 0;
    for (const Case& c : cases) {
        googleSecret = c.secret;
        Start("phone-" + std::to_string(device++));
        // The counter has already moved on here, so the second case runs on phone-1 with account
        // id g-2 and the third on phone-2 with g-3.
        if (c.rememberedGoogleAccount)
            Store().SetString("sandbox.gs.account", R"({"id": "g-)" + std::to_string(device) + R"(", "name": "Robin"})");
        // An empty optional means no error, so falling back to the anonymous account counts as a
        // successful sign-in.
        EXPECT_EQ(SignIn(), std::nullopt) << c.what;
        EXPECT_EQ(ServerInterface::CurrentLoginType, c.expected) << c.what;
        // The store keeps the enum's integer value, so renumbering LoginType would change what an
        // already stored LASTLOGIN means.
        EXPECT_EQ(Store().GetInt("LASTLOGIN", 0), static_cast<int>(c.expected)) << c.what;
        EXPECT_GT(ServerInterface::UserId, 0) << c.what;
        EXPECT_EQ(ServerInterface::Player().Value().id, ServerInterface::UserId) << c.what;
        EXPECT_EQ(ServerInterface::Wallet().Value(), 1000) << c.what;
        EXPECT_EQ(chooser.asked, 0) << c.what << ": a silent sign-in never shows the chooser";
    }
}

TEST_F(FacadeTest, AnInteractiveGoogleSignInThatIsCancelledLeavesThePlayerAnonymous) {
    StartServer();
    Start("phone");
    ASSERT_EQ(SignIn(), std::nullopt);
    // Kept in a local because UserId is shared static state; the last check compares it with the
    // id after the Google sign-in.
    const auto anonymousId = ServerInterface::UserId;

    // The outer optional tells whether the callback has run, the inner one carries its error. An
    // outer value holding an empty inner one therefore means finished without error.
    std::optional<std::optional<std::string>> answer;
    ServerInterface::LoginGoogle(false, [&](std::optional<std::string> e) { answer = e; });
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<std::string>("Canceled"));
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(ServerInterface::CurrentLoginType, LoginType::ANONYMOUS);

    // Chosen this time: the anonymous progress moves to the Google account.
    chooser.answer = Darts::SandboxAccount{"g-77", "Robin"};
    // Without the reset the wait below would end at once on the first attempt's answer, and the
    // check would read the old "Canceled".
    answer.reset();
    ServerInterface::LoginGoogle(false, [&](std::optional<std::string> e) { answer = e; });
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_EQ(ServerInterface::CurrentLoginType, LoginType::GOOGLE);
    // The user id survives the change of login type: the Google account takes over the anonymous
    // player instead of starting a new one.
    EXPECT_EQ(ServerInterface::UserId, anonymousId);
}

// The start-up's windows, answered by the test.
struct RecordingStartupScreens : Darts::IStartupScreens {
    std::vector<std::string> shown;
    // Non-null while a window waits for its answer. The tests poll it to learn that a window is
    // up; the start screen leaves it alone because it has nothing to close.
    std::function<void()> pendingClose;
    bool lastClosable = true;
    void ShowConsent(std::function<void()> closed) override {
        shown.push_back("GDPR");
        pendingClose = std::move(closed);
    }
    void ShowStartScreen() override { shown.push_back("START_SCREEN"); }
    void DeactivateStartScreen() override { shown.push_back("start screen off"); }
    void ShowErrorBox(const std::string& key, bool closable, std::function<void()> closed) override {
        shown.push_back(key);
        lastClosable = closable;
        pendingClose = std::move(closed);
    }
    // The member is emptied before the callback runs, so a window opened from inside the callback
    // can store its own close function without losing it. Call this only while a window is
    // pending: an empty std::function throws.
    void Press() { std::exchange(pendingClose, nullptr)(); }
};

// Reports success for every address, so the flow sees a store page that opened.
struct RecordingOpener : Darts::IUrlOpener {
    std::vector<std::string> opened;
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

// Down for the first `failures` sign-ins, then the real server.
struct FlakyBackend : Darts::IBackendLocator {
    std::string url;
    int failures = 0;
    void WhenReady(Ready ready) override {
        // The count drops on each call. With failures = 2 the first two calls see 2 and 1 and
        // report an error, and the third sees 0 and hands out the url. The answer is given inside
        // the call itself.
        if (failures-- > 0) return ready(std::nullopt, "Couldn't connect to server");
        ready(url, "");
    }
};

TEST_F(FacadeTest, AFailedSignInIsRetriedOnlyWhenOkIsPressedAndThreeTenthsOfASecondLater) {
    StartServer();
    Start("phone");
    Store().SetInt("GDPR", 1);  // consent given at an earlier start
    FlakyBackend flaky;
    flaky.url = server->BaseUrl();
    flaky.failures = 2;
    ServerInterface::SetBackend(&flaky);
    RecordingStartupScreens screens;
    Darts::StartupFlow flow(screens, nullptr, nullptr, "https://store.example/darts");
    flow.Start();

    // Stops just short of the 0.2 s wait, so an attempt made too early would show in the count.
    runtime->RunFor(0.19f);
    EXPECT_EQ(flow.SignInAttempts(), 0) << "nothing before 0.2 s";
    ASSERT_TRUE(RunUntil([&] { return screens.pendingClose != nullptr; }, 1));
    EXPECT_EQ(screens.shown, (std::vector<std::string>{"START_SCREEN", "cantLogin"}));
    EXPECT_FALSE(screens.lastClosable) << "ok must be the only way out";
    // Far longer than the 0.3 s retry delay, so a retry that did not wait for the button would be
    // counted here.
    runtime->RunFor(5);
    EXPECT_EQ(flow.SignInAttempts(), 1) << "no retry without the player";

    screens.Press();
    // Brackets the delay after the press: 0.25 s is still too early, and 0.25 + 0.1 = 0.35 s is
    // past it.
    runtime->RunFor(0.25f);
    EXPECT_EQ(flow.SignInAttempts(), 1);
    runtime->RunFor(0.1f);
    EXPECT_EQ(flow.SignInAttempts(), 2);
    ASSERT_TRUE(RunUntil([&] { return screens.pendingClose != nullptr; }, 1));
    screens.Press();
    ASSERT_TRUE(Testing::RunFramesUntil(
        *runtime, [&] { return flow.CurrentLoginState.Value() == Darts::StartupFlow::LoginState::SUCCESS; }));
    // Two failures and the success that follows them.
    EXPECT_EQ(flow.SignInAttempts(), 3);
    EXPECT_EQ(ServerInterface::CurrentLoginType, LoginType::ANONYMOUS);
}

TEST_F(FacadeTest, AnOutdatedAppIsSentToTheStorePageAndNotRetried) {
    // The minimum version comes from the server's configuration, so the app learns that it is
    // outdated only once it talks to the server.
    StartServer({{"bots", {{"enabled", false}}}, {"min_client_version", "9.0.0"}});
    Start("phone");
    RecordingStartupScreens screens;
    RecordingOpener opener;
    Darts::StartupFlow flow(screens, nullptr, &opener, "https://store.example/darts");
    flow.Start();
    ASSERT_TRUE(RunUntil([&] { return screens.pendingClose != nullptr; }, 1));
    ASSERT_EQ(screens.shown, (std::vector<std::string>{"GDPR"})) << "the consent window comes first";
    screens.Press();
    // Closing the consent window is what stores the consent; the retry test sets the same key by
    // hand to skip that window.
    EXPECT_EQ(Store().GetInt("GDPR", 0), 1);
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return screens.pendingClose != nullptr; }));
    EXPECT_EQ(screens.shown,
              (std::vector<std::string>{"GDPR", "START_SCREEN", "start screen off", "outdatedVersion"}));
    screens.Press();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://store.example/darts"}));
    // Ten times the retry delay, so the single attempt below shows that this error box does not
    // lead to another sign-in.
    runtime->RunFor(3);
    EXPECT_EQ(flow.SignInAttempts(), 1);
    EXPECT_EQ(flow.CurrentLoginState.Value(), Darts::StartupFlow::LoginState::NONE);
}

TEST_F(FacadeTest, ABuiltInServerThatCannotStartIsASignInErrorNotAStall) {
    StartServer();
    Start("phone");
    // A plain file takes the place of a parent folder, so the server's folder below it cannot be
    // created.
    const auto notAFolder = serverDir.path / "occupied";
    // The stream is a temporary and closes at the end of the statement, so the file exists before
    // the server tries to start.
    std::ofstream(notAFolder) << "a file where the server's folder would go";
    Darts::EmbeddedBackend embedded((notAFolder / "server").string());
    ServerInterface::SetBackend(&embedded);
    const auto error = SignIn();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("could not start"), std::string::npos) << *error;
    // With no server to talk to there is no anonymous fallback either, so the login type stays
    // NONE.
    EXPECT_EQ(ServerInterface::CurrentLoginType, LoginType::NONE);
}

TEST_F(FacadeTest, TheBuiltInServerStartsBesideTheFramesAndTheSignInWaitsForIt) {
    StartServer();  // for the fixture's device; the game talks to the built-in one below
    Start("phone");
    Darts::EmbeddedBackend embedded((serverDir.path / "built-in").string());
    EXPECT_FALSE(embedded.IsSettled()) << "the start runs off the main thread";
    ServerInterface::SetBackend(&embedded);
    // The sign-in begins while the server may still be starting, and it has to succeed without the
    // test waiting first.
    EXPECT_EQ(SignIn(), std::nullopt);
    EXPECT_TRUE(embedded.IsSettled());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the address has this prefix.
    EXPECT_EQ(ServerInterface::API_URL.rfind("http://127.0.0.1:", 0), 0u) << ServerInterface::API_URL;
    EXPECT_NE(ServerInterface::API_URL, server->BaseUrl());
    EXPECT_EQ(ServerInterface::CurrentLoginType, LoginType::ANONYMOUS);
}

}  // namespace
