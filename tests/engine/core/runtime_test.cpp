// The frame loop keeps going when one component or frame hook throws, and the
// runtime hands out the services its platform made.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/net/WebClient.h"
#include "engine/storage/KeyValueStore.h"

namespace {

enum class FailIn { START, UPDATE, LATE_UPDATE, FIXED_UPDATE };

class Faulty : public Engine::Component {
public:
    // Assigned by the test after AddComponent has returned. The START case therefore relies on
    // Start running later, in a frame; had it run inside AddComponent, this default would still be
    // in place and nothing would throw.
    FailIn where = FailIn::UPDATE;

protected:
    void Start() override { Throw(FailIn::START); }
    void Update() override { Throw(FailIn::UPDATE); }
    void LateUpdate() override { Throw(FailIn::LATE_UPDATE); }
    void FixedUpdate() override { Throw(FailIn::FIXED_UPDATE); }

private:
    // The four overrides pass their own phase, so exactly one of them throws, and it does so on
    // every call rather than once.
    void Throw(FailIn now) const {
        if (now == where) throw std::runtime_error("board wire snapped");
    }
};

class Counter : public Engine::Component {
public:
    int updates = 0, lateUpdates = 0;

protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

struct LogCapture {
    std::vector<std::string> errors;
    // The callback holds this, so a capture has to stay where it was built. Declared after errors,
    // the subscription is created after the vector it writes to and destroyed before it.
    Engine::Rx::Subscription listening = Engine::Log::AddListener([this](Engine::Log::Level level, const std::string& line) {
        if (level == Engine::Log::Level::Error) errors.push_back(line);
    });
    LogCapture() { Engine::Log::SetConsole(false); }
    // Turns the console on without looking at how it was set before the capture.
    ~LogCapture() { Engine::Log::SetConsole(true); }
};

}  // namespace

TEST(RuntimeFrame, AFailingComponentIsLoggedByNameAndTheOthersRunOn) {
    // A throw from Start is reported under the UPDATE heading, as the first row shows; the late
    // and fixed phases have headings of their own.
    const struct {
        FailIn where;
        const char* phase;
    } cases[] = {
        {FailIn::START, "UPDATE FAILED: scoreboard (board wire snapped)"},
        {FailIn::UPDATE, "UPDATE FAILED: scoreboard (board wire snapped)"},
        {FailIn::LATE_UPDATE, "LATE UPDATE FAILED: scoreboard (board wire snapped)"},
        {FailIn::FIXED_UPDATE, "FIXED UPDATE FAILED: scoreboard (board wire snapped)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        LogCapture log;
        Engine::HeadlessRuntime rt;
        // One object before and one after the faulty one: neither may miss a frame.
        auto& before = rt.GetScene().CreateObject("before").AddComponent<Counter>();
        rt.GetScene().CreateObject("scoreboard").AddComponent<Faulty>().where = c.where;
        auto& after = rt.GetScene().CreateObject("after").AddComponent<Counter>();
        rt.RunFor(0.1f, 0.025f);  // 4 frames, each long enough for a fixed step
        EXPECT_EQ(before.updates, 4);
        EXPECT_EQ(after.updates, 4);
        EXPECT_EQ(after.lateUpdates, 4);
        // Stops the test before front() would read an empty vector. Comparing the first line alone
        // leaves open how often the fault is logged over the four frames.
        ASSERT_FALSE(log.errors.empty());
        EXPECT_EQ(log.errors.front(), c.phase);
        // A frame with a fault still counts; the runtime is new for each row, so the count starts
        // afresh.
        EXPECT_EQ(rt.GetClock().frameCount, 4u);
    }
}

TEST(RuntimeFrame, AFailingFrameHookDoesNotStopTheNextHookOrFrame) {
    LogCapture log;
    Engine::HeadlessRuntime rt;
    int drawn = 0;
    auto broken = rt.AddFrameHook([] { throw std::runtime_error("no canvas"); });
    auto working = rt.AddFrameHook([&] { ++drawn; });
    rt.Step();
    rt.Step();
    EXPECT_EQ(drawn, 2);
    // Two steps give two errors, so a hook that threw is called again in the next frame. The size
    // check also guards the index below.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.errors[0], "FRAME HOOK FAILED: no canvas");
}

TEST(RuntimeServices, HeadlessDefaultsKeepValuesInMemoryAndHaveNoNetwork) {
    LogCapture log;
    // Lives outside the block so that the text can be checked after the runtime is gone.
    std::string answer;
    {
        Engine::HeadlessRuntime rt;
        rt.Store().SetInt("UNDO_USED", 1);
        rt.Store().Save();
        EXPECT_EQ(rt.Store().GetInt("UNDO_USED"), 1);
        EXPECT_EQ(rt.Store().Describe(), "memory");

        bool networkError = false;
        int calls = 0;
        rt.Web().Send({"GET", "https://tournaments.example/ping", "", {}}, [&](Engine::Net::WebResponse r) {
            ++calls;
            networkError = r.networkError;
            answer = r.error;
        });
        EXPECT_EQ(calls, 0) << "answered inside Send";
        rt.Step();
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(networkError);
    }
    EXPECT_NE(answer.find("https://tournaments.example/ping"), std::string::npos) << answer;
}
