// Starting push notifications in the order the SDK needs, the player's id as
// decimal text, and clearing only once started.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "services/LogLines.h"
#include "services/NotificationController.h"

using Darts::NotificationController;

namespace {

// Checks what NotificationController passes on to its push service, and in which order. The
// recorder writes every call as a line into a vector owned by the test and keeps the options and
// the opened handler from Start. SetUp gives the recorder to the controller singleton and keeps a
// plain pointer to it, through which the tests read the options and play the part of the SDK
// reporting an opened notification. The static flag isInitCompleted decides whether clearing
// reaches the service.
struct RecordingPush : Darts::IPushService {
    std::vector<std::string>* calls;
    Darts::PushOptions options;
    OpenedHandler opened;
    explicit RecordingPush(std::vector<std::string>* c) : calls(c) {}
    void Start(const std::string& appId, const Darts::PushOptions& o, OpenedHandler h) override {
        calls->push_back("start " + appId);
        options = o;
        opened = std::move(h);
    }
    void RegisterForPush() override { calls->push_back("register"); }
    void SetExternalUserId(const std::string& id) override { calls->push_back("user " + id); }
    void ClearNotifications() override { calls->push_back("clear"); }
};

class NotificationControllerTest : public ::testing::Test {
protected:
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards; the
    // controller then owns the recorder.
    void SetUp() override {
        Engine::Log::SetConsole(false);
        auto recorder = std::make_unique<RecordingPush>(&calls);
        push = recorder.get();
        Engine::Instance<NotificationController>()->UsePushService(std::move(recorder));
    }
    void TearDown() override { Engine::Log::SetConsole(true); }
    // As a member the runtime already exists when SetUp asks for the controller instance.
    Engine::HeadlessRuntime rt;
    LogLines log;
    std::vector<std::string> calls;
    RecordingPush* push = nullptr;
};

TEST_F(NotificationControllerTest, StartsRegistersThenClearsAndLogsOpenedNotifications) {
    // Comes before the start and must leave no trace: the list below begins with the user id. The
    // single "clear" in it follows "register" and stems from the initialisation itself.
    NotificationController::ClearNotifications();
    // This is 2^53 + 1, the first whole number a double cannot hold. An id that passed through
    // floating point would arrive ending in 992.
    NotificationController::SetUserId(9007199254740993LL);
    EXPECT_FALSE(NotificationController::isInitCompleted);
    NotificationController::InitializePushService();
    EXPECT_TRUE(NotificationController::isInitCompleted);
    EXPECT_EQ(calls, (std::vector<std::string>{"user 9007199254740993",
                                               std::string("start ") + NotificationController::DEFAULT_APP_ID,
                                               "register", "clear"}));
    EXPECT_FALSE(push->options.promptForPermission);
    EXPECT_FALSE(push->options.openLaunchUrlsInApp);
    EXPECT_TRUE(push->options.showWhileInForeground);

    NotificationController::ClearNotifications();
    EXPECT_EQ(calls.back(), "clear");
    // Calls the stored handler as the SDK would when the player opens a notification; the id 42
    // must show up in the log.
    push->opened({42, "t", "b", ""});
    EXPECT_TRUE(log.Has("NOTIFICATION RECEIVED! 42"));
}

TEST_F(NotificationControllerTest, AppIdThatIsNoGuidLeavesPushOff) {
    // The id is replaced before initialisation, which checks it first: neither "start" nor
    // "register" reaches the service, and the flag stays false.
    Engine::Instance<NotificationController>()->appId = "not-a-guid";
    NotificationController::InitializePushService();
    EXPECT_FALSE(NotificationController::isInitCompleted);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Has("PUSH APP ID IS NOT A GUID: not-a-guid"));
    // Three near misses of a valid id: one digit short in the last group, an underscore in place
    // of the last hyphen, and a "g", which is no hexadecimal digit.
    for (const char* text : {"5d1c7a3e-8f42-4b6a-9e0d-2c7f1b8a4e6", "5d1c7a3e-8f42-4b6a-9e0d_2c7f1b8a4e63",
                             "5d1c7a3e-8f42-4b6a-9e0d-2c7f1b8a4e6g"})
        EXPECT_FALSE(NotificationController::IsGuid(text)) << text;
    EXPECT_TRUE(NotificationController::IsGuid(NotificationController::DEFAULT_APP_ID));
}

// Uses no fixture because the runtime has to end inside the test. The inner block destroys it, and
// the static flag must then be false again, or the next run would take push for started.
TEST(NotificationControllerRun, StartedFlagBelongsToOneRun) {
    Engine::Log::SetConsole(false);
    {
        Engine::HeadlessRuntime rt;
        std::vector<std::string> calls;
        Engine::Instance<NotificationController>()->UsePushService(std::make_unique<RecordingPush>(&calls));
        NotificationController::InitializePushService();
        EXPECT_TRUE(NotificationController::isInitCompleted);
    }
    EXPECT_FALSE(NotificationController::isInitCompleted);
    Engine::Log::SetConsole(true);
}

}  // namespace
