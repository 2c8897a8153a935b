// The desktop stand-in of the push service: what reaches the notification
// daemon (as separate arguments), the log without one, the tray and opening.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "platform/DesktopPushService.h"

using Darts::DesktopPushService;
using Darts::PushNotification;

namespace {

// The launcher made here stands in for starting a program: it records the argument list and
// answers with a preset result. The fixture collects log lines next to it, so a test can tell
// whether a notification went to the daemon, to the log or nowhere. The tests call Start, then
// RegisterForPush, then Deliver, and look at the recorded calls, the log and the tray afterwards.
struct Launches {
    std::vector<std::vector<std::string>> calls;
    // Read at each launch and not when Launcher() is called, so it can be changed until the
    // notification is delivered.
    bool succeed = true;
    // The returned callable holds a pointer to this object, so the object must stay in place and
    // outlive the service that uses it. The tests declare it before the service for that reason.
    DesktopPushService::Launcher Launcher() {
        return [this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return succeed;
        };
    }
};

class DesktopPushServiceTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    void TearDown() override { Engine::Log::SetConsole(true); }
    Engine::HeadlessRuntime rt;
    std::vector<std::string> log;
    // Declared after log because members are destroyed in reverse order: the subscription goes
    // while the vector its listener writes to still exists.
    Engine::Rx::Subscription sub =
        Engine::Log::AddListener([this](Engine::Log::Level, const std::string& l) { log.push_back(l); });
    bool Logged(const std::string& text) const {
        for (auto& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DesktopPushServiceTest, ShowsThroughTheDaemonWithTextAsPlainArguments) {
    Launches launches;
    DesktopPushService push(launches.Launcher());
    std::vector<int> opened;
    push.Start("id", {}, [&](const PushNotification& n) { opened.push_back(n.androidNotificationId); });

    // Start alone is not enough: until RegisterForPush a delivery launches nothing and leaves only
    // a log line with its title.
    push.Deliver({1, "early", "before registering", ""});
    EXPECT_TRUE(launches.calls.empty());
    EXPECT_TRUE(Logged("PUSH NOTIFICATION DROPPED, NOT REGISTERED: early"));

    push.RegisterForPush();
    push.Deliver({7, "--help; rm -rf ~", "$(reboot) `id`", "https://example.org/t"});
    ASSERT_EQ(launches.calls.size(), 1u);
    // The "--" ends the options, so a title that begins with dashes is still read as text. Title
    // and body are separate arguments that pass through no shell, so $(reboot) and the backticks
    // stay plain characters.
    EXPECT_EQ(launches.calls[0], (std::vector<std::string>{"notify-send", "--app-name=Zephrin Darts", "--",
                                                           "--help; rm -rf ~", "$(reboot) `id`"}));
    ASSERT_EQ(push.Tray().size(), 1u);

    // An id that is not in the tray is refused and changes nothing. Opening 7 then calls the
    // callback, opens the link and takes the entry out of the tray.
    EXPECT_FALSE(push.Open(8));
    EXPECT_TRUE(push.Open(7));
    EXPECT_EQ(opened, std::vector<int>{7});
    EXPECT_EQ(dynamic_cast<Engine::LoggingUrlOpener&>(rt.Urls()).LastOpened(), "https://example.org/t");  // the system browser, not inside the game
    EXPECT_TRUE(push.Tray().empty());
}

TEST_F(DesktopPushServiceTest, WithoutDaemonOrWhenItFailsWritesTheLog) {
    Launches failing;
    failing.succeed = false;
    DesktopPushService broken(failing.Launcher());
    DesktopPushService logOnly(nullptr);
    for (DesktopPushService* push : {&broken, &logOnly}) {
        // Cleared for each service, so the line found for the second one cannot be left over from
        // the first.
        log.clear();
        push->Start("id", {}, nullptr);
        push->RegisterForPush();
        push->Deliver({3, "Your turn!", "Your opponent has played.", ""});
        EXPECT_TRUE(Logged("PUSH NOTIFICATION: Your turn! - Your opponent has played."));
        // The tray keeps the notification even though no daemon showed it, so it can still be
        // opened.
        EXPECT_EQ(push->Tray().size(), 1u);
    }
    // One attempt in total: the failing launcher is tried once and not again, and the other
    // service has none to try.
    EXPECT_EQ(failing.calls.size(), 1u);
}

TEST_F(DesktopPushServiceTest, NothingIsShownInFrontWhenTheOptionsSaySo) {
    Launches launches;
    DesktopPushService push(launches.Launcher());
    Darts::PushOptions quiet;
    quiet.showWhileInForeground = false;
    push.Start("id", quiet, nullptr);
    push.RegisterForPush();
    push.Deliver({1, "a", "b", ""});
    // The first test delivers under default options and is shown, so the flag is what keeps this
    // one from both the daemon and the tray.
    EXPECT_TRUE(launches.calls.empty());
    EXPECT_TRUE(push.Tray().empty());
}

TEST_F(DesktopPushServiceTest, ClearingEmptiesTheTray) {
    DesktopPushService push(nullptr);
    push.Start("id", {}, nullptr);
    push.RegisterForPush();
    push.Deliver({1, "a", "b", ""});
    push.Deliver({2, "c", "d", ""});
    push.ClearNotifications();
    EXPECT_TRUE(push.Tray().empty());
    EXPECT_FALSE(push.Open(1));
    // The number in the line is how many entries were removed, here ids 1 and 2.
    EXPECT_TRUE(Logged("PUSH TRAY CLEARED: 2"));
}

}  // namespace
