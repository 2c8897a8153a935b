// Arbitrary bytes as a real-time message: read through Packet first, then as
// every table of the schema, each verified before any field is touched. A
// read outside the bytes, or undefined behaviour, is a finding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "realtime/MessageJson.h"
#include "realtime/MessageReader.h"

namespace {

using namespace Servers;

// Volatile makes each write an observable effect, so the optimiser cannot drop the field reads
// whose results end up here.
volatile std::uint64_t sink;

// The sum is unsigned and simply wraps, so no field value can make the harness itself overflow. A
// lone argument lands here or in a pointer overload, because the pack version needs at least two.
void Touch(std::uint64_t v) { sink = sink + v; }
// Adds up field values without arithmetic on their own types, which may overflow.
template <class... T>
void Touch(T... values) requires(sizeof...(T) > 1) {
    (Touch(static_cast<std::uint64_t>(values)), ...);
}
void Touch(const flatbuffers::String* s) {
    // The last byte is the one furthest into the buffer, so reading it tests the claimed length.
    // An empty string adds 0, which keeps size() - 1 from wrapping to a huge index. Null means the
    // field is absent.
    if (s) Touch(s->size() + (s->size() ? static_cast<std::uint8_t>(s->c_str()[s->size() - 1]) : 0));
}
void Touch(const DartsServer::Vec3* v) {
    // Comparisons give 0 or 1 for any coordinates, whereas casting a floating-point NaN or
    // out-of-range value to an integer is undefined. For example (1, 1, 2) adds 1 + 1 = 2.
    if (v) Touch(static_cast<std::uint64_t>(v->X() == v->Y()) + (v->Z() > 0));
}
void Touch(const DartsServer::PlayerData* p) {
    if (!p) return;
    Touch(p->userId(), p->score(), p->isTurn(), p->isOnline());
    Touch(p->displayMode(), p->distance() < 0);
    if (p->throwList())
        for (const auto* t : *p->throwList()) Touch(t->Score(), t->State());
    // Either list may be absent from a message that verifies, so each is tested before its loop.
    if (p->dartList())
        for (const auto* d : *p->dartList()) {
            // position() and startOffset() yield objects inside the dart rather than pointers, so
            // their addresses are taken to reach the Vec3 overload.
            Touch(&d->position());
            Touch(&d->startOffset());
            Touch(d->State(), d->Transparent(), d->Timer() > 1);
        }
}
// Templated on the list, so one null check and loop serve each packet that carries players.
template <class L>
void TouchPlayers(const L* list) {
    if (list)
        for (const auto* p : *list) Touch(p);
}

template <class T, class Use>
void As(std::span<const std::uint8_t> bytes, Use use) {
    // GetRoot only follows an offset and checks nothing, so it must come after VerifyAs has
    // accepted the bytes for this same T. Bytes that fail are skipped for that table alone, and
    // the later tables still get their turn.
    if (VerifyAs<T>(bytes)) use(flatbuffers::GetRoot<T>(bytes.data()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A received message is a heap buffer of its own; libFuzzer's input may sit anywhere.
    const std::vector<std::uint8_t> copy(data, data + size);
    // The span and each table pointer below borrow from copy, which therefore has to outlive them
    // all.
    const std::span<const std::uint8_t> bytes(copy);
    if (auto m = MessageReader::Read(bytes)) {
        Touch(static_cast<std::uint64_t>(m->GetOpcode()));
        // The JSON line is built only for bytes that Read accepted, and taking its size uses the
        // result.
        Touch(MessageJsonLine("received", bytes).size());
    }
    // The opcode does not choose what follows: the same bytes are tried as each table in turn, so
    // a body that disagrees with its opcode is exercised too. The cast is needed for a single
    // scoped enum, which does not convert to an integer by itself.
    As<SyncServer::Packet>(bytes, [](auto* t) { Touch(static_cast<std::uint64_t>(t->opcode())); });
    As<SyncServer::ConnectPacket>(bytes, [](auto* t) {
        Touch(t->matchId());
        Touch(t->externalToken());
        Touch(t->mode());
        Touch(t->userId(), t->isReconnect(), t->isFirstTimePlayer(), t->match_timer() > 0);
    });
    As<SyncServer::SuccessPacket>(bytes, [](auto* t) { Touch(t->success()); });
    As<SyncServer::AbortPacket>(bytes, [](auto* t) { Touch(static_cast<std::uint64_t>(t->opcode())); });
    As<SyncServer::KeepAlivePacket>(bytes, [](auto* t) { Touch(t->success()); });
    As<DartsServer::PlayerData>(bytes, [](auto* t) { Touch(t); });
    As<DartsServer::GameStateUpdatePacket>(bytes, [](auto* t) {
        TouchPlayers(t->players());
        // Comparing the two turn times reads both fields and passes on just a bool.
        Touch(t->round(), t->game_time(), t->turn_time() > t->turn_timer());
    });
    As<DartsServer::MatchSuccessPacket>(bytes, [](auto* t) {
        Touch(t->registeredMatchId());
        Touch(t->tick_rate(), t->playerIndex(), t->maxScore(), t->matchStarting());
    });
    As<DartsServer::GameOverPacket>(bytes, [](auto* t) {
        TouchPlayers(t->players());
        Touch(t->winnerId(), t->playedRounds(), t->gameOverType());
    });
    As<DartsServer::BoardUpdatePacket>(bytes, [](auto* t) {
        Touch(t->dartPos());
        Touch(t->number(), t->score(), t->playerIndex(), t->target());
    });
    As<DartsServer::PlayerUpdatePacket>(bytes, [](auto* t) {
        Touch(t->position());
        Touch(t->throwSpeed());
        Touch(t->playerId(), t->command(), t->deltaTime() > 0);
    });
    As<DartsServer::PlayerReadyPacket>(bytes, [](auto* t) { Touch(static_cast<std::uint64_t>(t->playerId())); });
    As<DartsServer::PlayersTurnPacket>(bytes, [](auto* t) { Touch(static_cast<std::uint64_t>(t->playerId())); });
    As<DartsServer::NewStatePacket>(bytes, [](auto* t) {
        Touch(t->playerId(), t->state());
    });
    As<DartsServer::NewState>(bytes, [](auto* t) {
        Touch(t->playerId(), t->state());
    });
    As<DartsServer::ControlPacket>(bytes, [](auto* t) {
        Touch(t->position());
        Touch(t->playerId(), t->deltaTime() > 0);
    });
    As<DartsServer::DartUpdatePacket>(bytes, [](auto* t) {
        Touch(t->position());
        Touch(t->scale());
        Touch(t->eulerAngles());
        Touch(static_cast<std::uint64_t>(t->playerId()));
    });
    return 0;
}
