// The presentation sequencer: events in order, each only after the last was
// ready; a tap cutting the opening banner short; a new sequence cancelling
// the running one without its callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HeadlessRuntime.h"
#include "ui/hud/PresentationSequencer.h"

namespace {

using Darts::PresentationEvent;
using E = PresentationEvent;

// Runs the sequencer with handlers that only record, so the test decides when an event is
// finished. Handling an event adds its name to log and its ready callback to pending; calling that
// callback lets the sequence go on. WAIT does not reach the handler and passes with the runtime's
// time. The cut handler writes "cut" to the log, and the view handler keeps viewActive up to date.
struct SequencerTest : ::testing::Test {
    static constexpr float DT = 1.0f / 60.0f;
    Engine::HeadlessRuntime rt{[] {
        Engine::RuntimeOptions o;
        o.dataDir = ::testing::TempDir();
        return o;
    }()};
    std::vector<std::string> log;
    std::vector<std::function<void()>> pending;  // ready of each handled event, by order
    bool viewActive = true;
    // Declared after the members that its callbacks write to, so they exist before it and outlive
    // it.
    Darts::PresentationSequencer seq{[this](E e, std::function<void()> ready) {
                                         log.push_back(Darts::ToString(e));
                                         pending.push_back(std::move(ready));
                                     },
                                     [this] { log.push_back("cut"); },
                                     [this](bool b) { viewActive = b; }};
    int done = 0;
    // Counts instead of setting a flag, so a callback that ran twice would be noticed.
    std::function<void()> Done() {
        return [this] { ++done; };
    }
};

TEST_F(SequencerTest, EventsRunInOrderEachAfterTheLastIsReady) {
    seq.RunSequence({E::GAME_ON, E::GAME_ON, E::WAIT, E::MESSAGE}, Done());
    EXPECT_TRUE(seq.IsSequenceRunning());
    EXPECT_FALSE(viewActive) << "the HUD is inactive while a sequence runs";
    ASSERT_EQ(log, std::vector<std::string>{"GAME_ON"});
    // Finishing the first GAME_ON passes over its double and goes straight to WAIT, so pending
    // still has one entry.
    pending[0]();
    EXPECT_EQ(seq.Current(), E::WAIT) << "the doubled GAME_ON is shown once";
    // 0.45 s is just short of the half second and the next 0.1 s goes past it, which pins the wait
    // from both sides.
    rt.RunFor(0.45f, DT);
    EXPECT_EQ(log.size(), 1u) << "WAIT holds half a second";
    rt.RunFor(0.1f, DT);
    ASSERT_EQ(log, (std::vector<std::string>{"GAME_ON", "MESSAGE"}));
    // MESSAGE is now waiting for its own ready. If the banner's old callback counted for it, the
    // sequence would end here and done would be 1.
    pending[0]();  // a late second "ready" of the banner is stale
    EXPECT_EQ(done, 0);
    pending[1]();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(seq.IsSequenceRunning());
    EXPECT_TRUE(viewActive);
}

TEST_F(SequencerTest, AnEmptySequenceCallsBackAtOnceAndLeavesTheView) {
    viewActive = true;
    // No time is run, so the callback must come from within RunSequence itself.
    seq.RunSequence({}, Done());
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(seq.IsSequenceRunning());
    EXPECT_TRUE(viewActive);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequencerTest, ATapCutsOnlyAnOpeningBannerShort) {
    struct Case {
        std::vector<E> events;
        bool cuts;
    };
    // The first event decides: GAME_ON and GAME_FINISHED can be cut, while TIME_OUT, MESSAGE and
    // ROUND_BONUS hold. GAME_ON in second place can't be cut even when its turn comes.
    const Case cases[] = {{{E::GAME_ON}, true}, {{E::GAME_FINISHED}, true}, {{E::TIME_OUT}, false},
                          {{E::MESSAGE, E::GAME_ON}, false}, {{E::ROUND_BONUS}, false}};
    for (const Case& c : cases) {
        // The sequencer is shared by the cases, so the records are emptied to make index 0 this
        // case's first event.
        log.clear();
        pending.clear();
        done = 0;
        seq.RunSequence(c.events, Done());
        seq.Tap();
        EXPECT_EQ(done, c.cuts ? 1 : 0) << Darts::ToString(c.events[0]);
        EXPECT_EQ(!log.empty() && log.back() == "cut", c.cuts) << Darts::ToString(c.events[0]);
        if (!c.cuts) {
            pending[0]();
            if (c.events.size() > 1) {
                seq.Tap();  // the banner that follows is not cut by a tap
                EXPECT_EQ(done, 0);
                pending[1]();
            }
            EXPECT_EQ(done, 1);
        } else {
            pending[0]();  // the cut banner's own "ready" later changes nothing
            EXPECT_EQ(done, 1);
        }
    }
}

TEST_F(SequencerTest, ANewSequenceCancelsTheRunningOneWithoutItsCallback) {
    int first = 0;
    seq.RunSequence({E::GAME_ON, E::MESSAGE}, [&] { ++first; });
    seq.RunSequence({E::TIME_OUT}, Done());
    // This callback belongs to the cancelled sequence. It must neither start that sequence's
    // MESSAGE nor finish TIME_OUT.
    pending[0]();  // the cancelled banner reports ready
    EXPECT_EQ(log, (std::vector<std::string>{"GAME_ON", "TIME_OUT"})) << "the old sequence goes no further";
    seq.Tap();
    EXPECT_EQ(done, 0) << "the cancelled sequence's tap-cut is gone";
    // pending was not cleared, so index 1 is the ready of TIME_OUT.
    pending[1]();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(seq.IsSequenceRunning());
}

}  // namespace
