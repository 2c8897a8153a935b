// The game server's sessions and duels on a clock the test advances, with a
// transport that records what each connection was sent.
#include <map>

#include <gtest/gtest.h>

#include "realtime/MessageReader.h"
#include "realtime/PacketFactory.h"
#include "realtime/DuelThrow.h"
#include "server/sync/SyncHub.h"

namespace {

using Servers::Opcode;
using namespace SyncGameServer;

// Stands in for the network: the hub's sends and closes end up here instead of on a socket.
// Messages are kept per connection in the order sent, and a close is only noted, so a test can
// still read what a connection was sent before it was closed.
struct Recorder : Transport {
    std::map<ConnectionId, std::vector<Servers::Bytes>> sent;
    std::vector<ConnectionId> closed;
    void Send(ConnectionId id, const Servers::Bytes& bytes) override { sent[id].push_back(bytes); }
    void Close(ConnectionId id) override { closed.push_back(id); }

    // A connection that was sent nothing yields an empty list, because sent[id] creates its entry
    // on first use.
    std::vector<Opcode> Opcodes(ConnectionId id) {
        std::vector<Opcode> ops;
        for (const auto& b : sent[id]) ops.push_back(Servers::MessageReader::Read(b)->GetOpcode());
        return ops;
    }
    // The last message of that kind sent to `id`; its bytes stay in the recorder.
    template <Opcode Op>
    const typename Servers::TableOf<Op>::Type* Last(ConnectionId id) {
        // Searching from the newest message back gives the latest state rather than the first one.
        // Messages that do not decode are skipped, and nullptr means that none of this kind was
        // sent, which several tests rely on.
        for (auto it = sent[id].rbegin(); it != sent[id].rend(); ++it)
            if (auto m = Servers::MessageReader::Read(*it); m && m->GetOpcode() == Op) return m->template As<Op>();
        return nullptr;
    }
    bool Closed(ConnectionId id) const { return std::find(closed.begin(), closed.end(), id) != closed.end(); }
};

class SyncHubTest : public ::testing::Test {
protected:
    // One round makes a match end after three darts from each player. The turn and grace times are
    // fixed here because the tests step the clock to just before and just past them, and they are
    // set before the hub is built from them.
    SyncHubTest() {
        settings.rules.rounds = 1;
        settings.rules.turnSeconds = 30;
        settings.graceSeconds = 20;
        hub = std::make_unique<SyncHub>(settings, recorder);
    }

    // Opens the connection and greets at the same instant. The default match id puts all callers
    // into one match, so the order of the calls decides who gets which seat.
    void Join(ConnectionId id, std::int64_t user, const std::string& match = "m") {
        hub->OnOpen(id, now);
        hub->OnMessage(id, Servers::PacketFactory::MakeConnectBuffer(false, user, match, "t", "duel", false, 0), now);
    }
    // Leaves the match running with user 11 on connection 1 in seat 0 and on turn, and user 22 on
    // connection 2 in seat 1.
    void Start() {
        Join(1, 11);
        Join(2, 22);
        hub->OnMessage(1, Servers::PacketFactory::MakePlayerReadyBuffer(), now);
        hub->OnMessage(2, Servers::PacketFactory::MakePlayerReadyBuffer(), now);
    }
    // A dart from `conn` aimed at `target` on the board.
    void Throw(ConnectionId conn, std::int64_t user, glm::vec2 target) {
        // The release point is fixed and the speed is worked out from it and the target, so a test
        // picks where the dart lands and not how it is thrown.
        const glm::vec3 release{0, -0.3f, -2.4f};
        hub->OnMessage(conn,
                       Servers::PacketFactory::MakePlayerUpdateBuffer(user, DartsServer::Command::EndDrag, release, 0,
                                                                      Servers::Duel::SpeedFor(release, target, 12)),
                       now);
    }

    HubSettings settings;
    Recorder recorder;
    // Declared after the recorder, so it is destroyed first and the transport it was given
    // outlives it.
    std::unique_ptr<SyncHub> hub;
    // Seconds. Time stands still unless a test adds to it, and the hub learns of it only through
    // the calls that pass it in.
    double now = 100;
};

TEST_F(SyncHubTest, SeatsTwoPlayersAndStartsWhenBothAreReady) {
    Join(1, 11);
    EXPECT_EQ(recorder.Opcodes(1), std::vector<Opcode>{Opcode::Success});
    EXPECT_TRUE(recorder.Last<Opcode::Success>(1)->success());
    Join(2, 22);
    // The first join was answered with Success alone; MatchSuccess, which carries the seat, goes
    // to both players once the second seat is filled.
    EXPECT_EQ(recorder.Last<Opcode::MatchSuccess>(1)->playerIndex(), 0);
    EXPECT_EQ(recorder.Last<Opcode::MatchSuccess>(2)->playerIndex(), 1);
    EXPECT_EQ(recorder.Last<Opcode::MatchSuccess>(2)->registeredMatchId()->str(), "m");
    hub->OnMessage(1, Servers::PacketFactory::MakePlayerReadyBuffer(), now);
    EXPECT_EQ(recorder.Last<Opcode::NewState>(1), nullptr);  // still waiting for the other
    hub->OnMessage(2, Servers::PacketFactory::MakePlayerReadyBuffer(), now);
    const auto* start = recorder.Last<Opcode::NewState>(2);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->state(), DartsServer::GameState::STARTING_PLAYER);
    EXPECT_EQ(start->playerId(), 11);
    const auto* state = recorder.Last<Opcode::GameStateUpdate>(2);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->players()->Get(0)->isTurn());
    EXPECT_FALSE(state->players()->Get(1)->isTurn());
}

TEST_F(SyncHubTest, RefusesWhatCannotJoin) {
    struct Case {
        const char* what;
        Servers::Bytes hello;
    } cases[] = {
        {"no connect message first", Servers::PacketFactory::MakeKeepAliveBuffer()},
        {"garbage", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"no user", Servers::PacketFactory::MakeConnectBuffer(false, 0, "m", "t", "duel", false, 0)},
        {"no match id", Servers::PacketFactory::MakeConnectBuffer(false, 5, "", "t", "duel", false, 0)},
        {"match id with spaces", Servers::PacketFactory::MakeConnectBuffer(false, 5, "a b", "t", "duel", false, 0)},
        {"match id too long", Servers::PacketFactory::MakeConnectBuffer(false, 5, std::string(65, 'x'), "t", "d", false, 0)},
    };
    // Each case gets its own connection id, so the reply and the close that are checked cannot
    // come from an earlier case.
    ConnectionId id = 10;
    for (const auto& c : cases) {
        hub->OnOpen(id, now);
        hub->OnMessage(id, c.hello, now);
        const auto* s = recorder.Last<Opcode::Success>(id);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_FALSE(s->success()) << c.what;
        EXPECT_TRUE(recorder.Closed(id)) << c.what;
        ++id;
    }
    // A refused greeting must not leave an empty match behind.
    EXPECT_EQ(hub->Matches(), 0u);
    // A third player, and a second connection of a seated player, are turned away.
    Join(1, 11);
    Join(2, 22);
    Join(3, 33);
    Join(4, 11);
    // Connection 3 brings a new user to a full match. Connection 4 brings user 11, whose first
    // connection is still open; a seat can be taken up again only after its connection has closed,
    // as the test of the returning player shows.
    EXPECT_FALSE(recorder.Last<Opcode::Success>(3)->success());
    EXPECT_FALSE(recorder.Last<Opcode::Success>(4)->success());
}

TEST_F(SyncHubTest, ScoresThrowsAndEndsWithTheWinner) {
    Start();
    Throw(1, 11, {0.0f, 0.103f});   // treble 20
    Throw(1, 11, {0.0f, 0.0f});     // bullseye
    Throw(1, 11, {0.0f, 0.5f});     // off the board
    // The third dart missed, yet the last BoardUpdate is still the bullseye: a miss sends no
    // BoardUpdate.
    const auto* hit = recorder.Last<Opcode::BoardUpdate>(2);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->target(), DartsServer::Target::DOUBLE_BULL);
    EXPECT_EQ(hit->score(), 50);
    EXPECT_EQ(hit->playerIndex(), 0);
    ASSERT_NE(hit->dartPos(), nullptr);
    // Input of the player who is not on turn changes nothing.
    const auto before = recorder.sent[1].size();
    // Three darts have ended the turn of user 11, so this fourth one is dropped without a reply.
    Throw(1, 11, {0.0f, 0.103f});
    EXPECT_EQ(recorder.sent[1].size(), before);

    Throw(2, 22, {0.0f, 0.103f});
    Throw(2, 22, {0.0f, 0.103f});
    Throw(2, 22, {0.135f, 0.0f});  // single 6
    const auto* over = recorder.Last<Opcode::GameOver>(1);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->gameOverType(), DartsServer::GameOverType::Success);
    EXPECT_EQ(over->winnerId(), 22);
    EXPECT_EQ(over->playedRounds(), 1);
    // Seat 0 has 60 + 50 + 0 = 110 and seat 1 has 60 + 60 + 6 = 126, so user 22 wins.
    EXPECT_EQ(over->players()->Get(0)->score(), 110);
    EXPECT_EQ(over->players()->Get(1)->score(), 126);
    const auto* throws = over->players()->Get(0)->throwList();
    // The miss scores nothing but still takes its place in the throw list.
    EXPECT_EQ(throws->Get(2)->State(), DartsServer::ThrowState::Missed);
    EXPECT_TRUE(recorder.Closed(1));
    EXPECT_TRUE(recorder.Closed(2));
    EXPECT_EQ(hub->Matches(), 0u);
}

TEST_F(SyncHubTest, ATurnRunsOutOfTime) {
    Start();
    Throw(1, 11, {0.0f, 0.103f});
    // 29.9 s is just inside the 30 s turn; the next step brings it to 30.1 s.
    now += 29.9;
    hub->Tick(now);
    EXPECT_EQ(recorder.Last<Opcode::NewState>(2)->state(), DartsServer::GameState::STARTING_PLAYER);
    now += 0.2;
    hub->Tick(now);
    const auto* up = recorder.Last<Opcode::NewState>(2);
    EXPECT_EQ(up->state(), DartsServer::GameState::TIME_UP);
    // TIME_UP names the player whose time ran out, while the state already gives the turn to seat
    // 1, although only one of the three darts was thrown.
    EXPECT_EQ(up->playerId(), 11);
    const auto* state = recorder.Last<Opcode::GameStateUpdate>(2);
    EXPECT_TRUE(state->players()->Get(1)->isTurn());
}

TEST_F(SyncHubTest, ADroppedPlayerIsShownOfflineAndLosesAfterTheGraceTime) {
    Start();
    hub->OnClosed(2, now);
    const auto* state = recorder.Last<Opcode::GameStateUpdate>(1);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->players()->Get(1)->isOnline());
    EXPECT_TRUE(state->players()->Get(0)->isOnline());

    // Nothing happens 19 s after the drop, and at exactly 20 s the match ends, so the limit itself
    // counts as expired. Both lie within the 30 s turn, which keeps a turn time-out from
    // interfering.
    now += settings.graceSeconds - 1;
    hub->Tick(now);
    EXPECT_EQ(recorder.Last<Opcode::GameOver>(1), nullptr);
    now += 1;
    hub->Tick(now);
    const auto* over = recorder.Last<Opcode::GameOver>(1);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->gameOverType(), DartsServer::GameOverType::Abort);
    EXPECT_EQ(over->winnerId(), 11);
}

TEST_F(SyncHubTest, ADroppedPlayerWhoComesBackInTimePlaysOn) {
    Start();
    hub->OnClosed(2, now);
    now += 5;
    // The user id, not the connection id, finds the old seat: connection 3 gets seat 1 back.
    Join(3, 22);
    EXPECT_TRUE(recorder.Last<Opcode::Success>(3)->success());
    EXPECT_EQ(recorder.Last<Opcode::MatchSuccess>(3)->playerIndex(), 1);
    EXPECT_TRUE(recorder.Last<Opcode::GameStateUpdate>(1)->players()->Get(1)->isOnline());
    // Now 25 s after the drop, past the first deadline of 20 s, so a grace period still running
    // would have ended the match.
    now += settings.graceSeconds;
    hub->Tick(now);
    EXPECT_EQ(recorder.Last<Opcode::GameOver>(1), nullptr);
}

TEST_F(SyncHubTest, AbortHandsTheWinToTheOther) {
    Start();
    // The match ends within this call, without waiting for a Tick.
    hub->OnMessage(1, Servers::PacketFactory::MakeAbortBuffer(), now);
    const auto* over = recorder.Last<Opcode::GameOver>(2);
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->gameOverType(), DartsServer::GameOverType::Abort);
    EXPECT_EQ(over->winnerId(), 22);
}

TEST_F(SyncHubTest, KeepsEveryConnectionHearingAndDropsTheSilentNewcomer) {
    Join(1, 11);
    hub->OnMessage(1, Servers::PacketFactory::MakeKeepAliveBuffer(), now);
    EXPECT_TRUE(recorder.Last<Opcode::KeepAlive>(1)->success());
    hub->OnOpen(9, now);
    const auto sent = recorder.sent[1].size();
    now += settings.heartbeatSeconds;
    hub->Tick(now);
    // Exactly one message is added in a heartbeat interval, even for a player still waiting alone
    // for an opponent.
    EXPECT_EQ(recorder.sent[1].size(), sent + 1);
    // Connection 9 never greeted and is closed once the greeting time is over; connection 1 did
    // greet and stays open, however long it waits here.
    now += settings.greetSeconds;
    hub->Tick(now);
    EXPECT_TRUE(recorder.Closed(9));
    EXPECT_FALSE(recorder.Closed(1));
}

}  // namespace
