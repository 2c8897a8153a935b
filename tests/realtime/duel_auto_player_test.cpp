// Two links, each played by the bot, against the game server to game-over.
#include "realtime/DuelAutoPlayer.h"
#include "realtime/LinkFixture.h"

namespace {

using namespace RealtimeTest;

class DuelTest : public LinkFixture {};

TEST_F(DuelTest, TwoBotsPlayAMatchToTheSameResult) {
    SyncGameServer::HubSettings hub;
    hub.rules.rounds = 2;
    StartServer(hub);
    Servers::SyncServerController linkA(Pinned()), linkB(Pinned());
    Servers::DuelAutoPlayer sharp(linkA, 11, 1, 1.0f), wild(linkB, 22, 2, 0.0f);
    linkA.Connect(Args(server->Port(), 11, "duel-1"));
    linkB.Connect(Args(server->Port(), 22, "duel-1"));
    ASSERT_TRUE(RunUntil([&] {
        Drain(linkA, [&](const Servers::ReceivedMessage& m) { sharp.OnMessage(m); });
        Drain(linkB, [&](const Servers::ReceivedMessage& m) { wild.OnMessage(m); });
        return sharp.Outcome() && wild.Outcome();
    }));
    const auto& a = *sharp.Outcome();
    const auto& b = *wild.Outcome();
    EXPECT_TRUE(linkA.CanPlay());
    EXPECT_EQ(a.type, DartsServer::GameOverType::Success);
    EXPECT_EQ(a.winnerId, b.winnerId);
    EXPECT_EQ(a.playedRounds, 2);
    EXPECT_EQ(a.scores[0], b.scores[0]);
    EXPECT_EQ(a.scores[1], b.scores[1]);
    // Every dart of the sharp bot lands in the treble 20: two turns of three.
    EXPECT_EQ(a.scores[sharp.Seat()], 2 * 3 * 60);
    EXPECT_EQ(sharp.DartsThrown(), 6);
    EXPECT_EQ(wild.DartsThrown(), 6);
    const int other = a.scores[wild.Seat()];
    EXPECT_EQ(a.winnerId, other < 360 ? 11 : other > 360 ? 22 : 0);
}

}  // namespace
