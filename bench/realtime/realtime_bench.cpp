// Cost of the real-time wire format and of the link: building and reading each
// message, and a keep-alive round trip to the game server over loopback TLS.
//   ./build/default/bench/realtime/realtime_bench
#include <algorithm>
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "realtime/DuelThrow.h"
#include "realtime/MessageReader.h"
#include "realtime/PacketFactory.h"
#include "realtime/SyncServerController.h"
#include "server/sync/DuelMatch.h"
#include "server/sync/SyncListener.h"

namespace {

using namespace Servers;

// Used both as the position in the update packet and as the start point for its speed, so the two
// agree.
const glm::vec3 RELEASE{0.0f, -0.3f, -2.4f};

// Serves as the measured message and also as the throw that puts a dart into the shared match
// below.
Bytes Update() {
    return PacketFactory::MakePlayerUpdateBuffer(7, DartsServer::Command::EndDrag, RELEASE, 0.016f,
                                                 Duel::SpeedFor(RELEASE, {0, 0.103f}, 12));
}

// A match in play: both seated and ready, one dart thrown.
SyncGameServer::DuelMatch& Match() {
    // Built on the first call and kept for the rest of the process, so the benchmarks that use it
    // share one match and later calls pay only for the lookup.
    static SyncGameServer::DuelMatch match = [] {
        SyncGameServer::DuelMatch m("bench-match", {});
        // The order matters: both players take a seat, then both report ready, and only then does
        // the throw go in. Seat gets the ids 1 and 2, while Ready and Input get the seat indexes 0
        // and 1.
        m.Seat(1);
        m.Seat(2);
        // Collects the messages these steps produce; nobody reads them here.
        std::vector<SyncGameServer::DuelMessage> out;
        m.Ready(0, 0, out);
        m.Ready(1, 0, out);
        // GetRoot does not copy: the packet is a view into these bytes, so they need a name and
        // must live until Input returns.
        const Bytes u = Update();
        m.Input(0, *flatbuffers::GetRoot<DartsServer::PlayerUpdatePacket>(u.data()), 1, out);
        return m;
    }();
    return match;
}

// The create calls below take the opcode as a plain 16-bit number, and a scoped enum does not
// convert by itself.
constexpr std::int16_t Code(Opcode op) { return static_cast<std::int16_t>(op); }

// The server's other messages, built the way the game server builds them.
Bytes SuccessMessage() {
    // Each message gets its own builder, so allocating the buffer is part of every build time.
    flatbuffers::FlatBufferBuilder b(PacketFactory::DefaultBufferBytes);
    b.Finish(SyncServer::CreateSuccessPacket(b, Code(Opcode::Success), true));
    return PacketFactory::Finish(b);
}
Bytes NewStateMessage() {
    flatbuffers::FlatBufferBuilder b(PacketFactory::DefaultBufferBytes);
    b.Finish(DartsServer::CreateNewStatePacket(b, Code(Opcode::NewState), DartsServer::GameState::TIME_UP, 7));
    return PacketFactory::Finish(b);
}
Bytes BoardUpdateMessage() {
    flatbuffers::FlatBufferBuilder b(PacketFactory::DefaultBufferBytes);
    const DartsServer::Vec3 pos(0.0f, 0.103f, 0.0f);
    // FlatBuffers tables cannot nest: from here to t.Finish() no string, vector or other table may
    // be started in b. The fields here are scalars and one inline struct, so nothing has to be
    // created beforehand.
    DartsServer::BoardUpdatePacketBuilder t(b);
    t.add_opcode(Code(Opcode::BoardUpdate));
    t.add_number(5);
    t.add_target(DartsServer::Target::MULTIPLY_3);
    t.add_score(60);
    t.add_bullDistance(0.103f);
    t.add_playerIndex(1);
    t.add_dartPos(&pos);
    b.Finish(t.Finish());
    return PacketFactory::Finish(b);
}
Bytes GameOverMessage() {
    flatbuffers::FlatBufferBuilder b(PacketFactory::DefaultBufferBytes);
    std::vector<flatbuffers::Offset<DartsServer::PlayerData>> players;
    // 60 + 50 + 0 gives the 110 passed as each player's score below, so the message is consistent
    // in itself.
    const DartsServer::Throw throws[3] = {{DartsServer::ThrowState::Score, 60, 0}, {DartsServer::ThrowState::Score, 50, 0},
                                          {DartsServer::ThrowState::Missed, 0, 0}};
    // Children come first: each player's throw vector, then the player table, then the list of
    // players, and last the packet that refers to it. The players vector holds only offsets into
    // b.
    for (int i = 0; i < 2; ++i)
        players.push_back(DartsServer::CreatePlayerData(b, i + 1, 110, false, b.CreateVectorOfStructs(throws, 3), 0,
                                                        -1.0f, DartsServer::DisplayMode::Score, true));
    const auto list = b.CreateVector(players);
    b.Finish(DartsServer::CreateGameOverPacket(b, Code(Opcode::GameOver), DartsServer::GameOverType::Success, 1, 3, list));
    return PacketFactory::Finish(b);
}

void BM_BuildSuccess(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SuccessMessage());
}
void BM_BuildNewState(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NewStateMessage());
}
void BM_BuildBoardUpdate(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BoardUpdateMessage());
}
void BM_BuildGameOver(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GameOverMessage());
}

// Same arguments as in BM_ReadConnect, so the build and read figures are about the same message.
// Change them together.
void BM_BuildConnect(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PacketFactory::MakeConnectBuffer(false, 42, "match-1234", "token-abcdef", "duel", false, 180));
}
void BM_BuildKeepAlive(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PacketFactory::MakeKeepAliveBuffer());
}
void BM_BuildAbort(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PacketFactory::MakeAbortBuffer());
}
void BM_BuildPlayerReady(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PacketFactory::MakePlayerReadyBuffer());
}
// The figure includes working out the throw speed, since Update() calls SpeedFor each time.
void BM_BuildPlayerUpdate(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Update());
}
void BM_BuildMatchSuccess(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Match().MatchSuccessFor(1));
}
// The largest message: both players with their three throws and darts.
void BM_BuildGameStateUpdate(benchmark::State& state) {
    // The same call supplies the bytes for BM_ReadGameStateUpdate.
    for (auto _ : state) benchmark::DoNotOptimize(Match().StateMessage(2));
}

// Shared loop of the read benchmarks: Op is given by the caller, Touch is deduced from the lambda.
// The bytes must hold a message of type Op, as neither the read result nor the typed pointer is
// checked. They are taken by reference; a temporary passed in lives until the call ends, which
// covers the whole loop.
template <Opcode Op, class Touch>
void ReadBench(benchmark::State& state, const Bytes& bytes, Touch touch) {
    for (auto _ : state) {
        const auto m = MessageReader::Read(bytes);
        const auto* t = m->template As<Op>();
        // FlatBuffers fields are decoded only when accessed, so touch has to read some of them for
        // that cost to count. Its result goes to DoNotOptimize so that the reads are not dropped.
        benchmark::DoNotOptimize(touch(t));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadConnect(benchmark::State& state) {
    const Bytes b = PacketFactory::MakeConnectBuffer(false, 42, "match-1234", "token-abcdef", "duel", false, 180);
    // Asking for the string's size follows the offset to it, so the sum covers an indirect field
    // as well as a scalar.
    ReadBench<Opcode::Connect>(state, b, [](auto* t) { return t->userId() + t->matchId()->size(); });
}
void BM_ReadKeepAlive(benchmark::State& state) {
    ReadBench<Opcode::KeepAlive>(state, PacketFactory::MakeKeepAliveBuffer(), [](auto* t) { return t->success(); });
}
void BM_ReadPlayerUpdate(benchmark::State& state) {
    ReadBench<Opcode::PlayerUpdate>(state, Update(), [](auto* t) { return t->position()->X() + t->throwSpeed()->Z(); });
}
void BM_ReadGameStateUpdate(benchmark::State& state) {
    ReadBench<Opcode::GameStateUpdate>(state, Match().StateMessage(2), [](auto* t) {
        // Visits every throw and dart of every player, so the time grows with the darts the shared
        // match holds. The sum means nothing by itself, which is why cutting the dart position to
        // an int does no harm.
        int sum = 0;
        for (const auto* p : *t->players()) {
            sum += p->score();
            for (const auto* th : *p->throwList()) sum += th->Score();
            for (const auto* d : *p->dartList()) sum += static_cast<int>(d->position().X());
        }
        return sum;
    });
}
void BM_ReadAbort(benchmark::State& state) {
    ReadBench<Opcode::Abort>(state, PacketFactory::MakeAbortBuffer(), [](auto* t) { return t->opcode(); });
}
void BM_ReadPlayerReady(benchmark::State& state) {
    ReadBench<Opcode::PlayerReady>(state, PacketFactory::MakePlayerReadyBuffer(), [](auto* t) { return t->playerId(); });
}
void BM_ReadSuccess(benchmark::State& state) {
    ReadBench<Opcode::Success>(state, SuccessMessage(), [](auto* t) { return t->success(); });
}
void BM_ReadNewState(benchmark::State& state) {
    ReadBench<Opcode::NewState>(state, NewStateMessage(), [](auto* t) { return t->playerId(); });
}
void BM_ReadBoardUpdate(benchmark::State& state) {
    ReadBench<Opcode::BoardUpdate>(state, BoardUpdateMessage(), [](auto* t) { return t->score() + t->dartPos()->Y(); });
}
void BM_ReadGameOver(benchmark::State& state) {
    ReadBench<Opcode::GameOver>(state, GameOverMessage(), [](auto* t) {
        std::int64_t sum = t->winnerId();
        // Get(0) needs a non-empty throw list; GameOverMessage gives each player three. The two
        // players add 2 x (110 + 60) = 340 to the winner id.
        for (const auto* p : *t->players()) sum += p->score() + p->throwList()->Get(0)->Score();
        return sum;
    });
}
void BM_ReadMatchSuccess(benchmark::State& state) {
    ReadBench<Opcode::MatchSuccess>(state, Match().MatchSuccessFor(1), [](auto* t) { return t->playerIndex(); });
}

// A keep-alive and the server's answer, over TLS on loopback, through both link threads.
void BM_RoundTripLoopbackTls(benchmark::State& state) {
    // Keeps console output from the link and the server out of the measured round trips.
    Engine::Log::SetConsole(false);
    Engine::HeadlessRuntime runtime;
    SyncGameServer::ListenerSettings listen;
    // Port 0 lets the system pick a free port, so a server already running is not in the way; the
    // real number is read back through server.Port().
    listen.port = 0;
    SyncGameServer::SyncListener server(listen, {}, SyncGameServer::MakeDevelopmentContext());
    // The key to pin comes from the server just created, so the server has to exist before the
    // link.
    SyncServerController link(TLSConfiguration(server.PinnedKey(), "localhost"));
    ConnectArgs args;
    args.Url = "127.0.0.1";
    args.Port = server.Port();
    args.MatchId = "bench";
    args.UserId = 1;
    link.Connect(args);
    Bytes bytes;
    // Polls without sleeping, so no wake-up delay is added to the times. Packets with another
    // opcode, or that cannot be read, are taken off the queue and dropped. Returns false after
    // five seconds without a match.
    auto waitFor = [&](Opcode op) {
        const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < give) {
            if (link.GetNextPacket(bytes))
                if (auto m = MessageReader::Read(bytes); m && m->GetOpcode() == op) return true;
        }
        return false;
    };
    // Connection set-up ends here, before the timed loop, so the TLS handshake is not counted in
    // any round trip.
    if (!waitFor(Opcode::Success)) {
        state.SkipWithError("no connection to the game server");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        // Each trip is timed separately because the library's own figure is an average, from which
        // no percentiles can be drawn.
        const auto t0 = std::chrono::steady_clock::now();
        link.SendKeepAlive();
        if (!waitFor(Opcode::KeepAlive)) {
            state.SkipWithError("no answer");
            break;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    // Empty if the very first keep-alive got no answer; back() and the indexes below need at least
    // one sample.
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["p50_us"] = micros[micros.size() / 2];
        // With 5000 sorted samples the median is at index 2500, p99 at 5000 x 99 / 100 = 4950 and
        // the maximum at 4999.
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        state.counters["max_us"] = micros.back();
    }
    // Closes the link while the server is still running. The locals then go in reverse order:
    // link, server, runtime.
    link.Disconnect();
}

}  // namespace

// Benchmarks run in the order they are registered here; a new one is not run until it has its own
// line.
BENCHMARK(BM_BuildConnect);
BENCHMARK(BM_BuildKeepAlive);
BENCHMARK(BM_BuildAbort);
BENCHMARK(BM_BuildPlayerReady);
BENCHMARK(BM_BuildPlayerUpdate);
BENCHMARK(BM_BuildMatchSuccess);
BENCHMARK(BM_BuildGameStateUpdate);
BENCHMARK(BM_BuildSuccess);
BENCHMARK(BM_BuildNewState);
BENCHMARK(BM_BuildBoardUpdate);
BENCHMARK(BM_BuildGameOver);
BENCHMARK(BM_ReadConnect);
BENCHMARK(BM_ReadKeepAlive);
BENCHMARK(BM_ReadPlayerUpdate);
BENCHMARK(BM_ReadMatchSuccess);
BENCHMARK(BM_ReadAbort);
BENCHMARK(BM_ReadPlayerReady);
BENCHMARK(BM_ReadSuccess);
BENCHMARK(BM_ReadNewState);
BENCHMARK(BM_ReadBoardUpdate);
BENCHMARK(BM_ReadGameOver);
BENCHMARK(BM_ReadGameStateUpdate);
// A fixed count gives the percentiles the same number of samples in every run. Wall time is used
// because much of a round trip passes on other threads, which this thread's CPU time would miss.
BENCHMARK(BM_RoundTripLoopbackTls)->Iterations(5000)->UseRealTime();
