// The wire format: what the packet factory writes, byte layouts of the structs,
// and reading every message through Packet first with verification.
#include <cstring>

#include <gtest/gtest.h>

#include "realtime/MessageReader.h"
#include "realtime/PacketFactory.h"

namespace {

using namespace Servers;

// Whether a field is written in the buffer (the generated tables hide this).
template <class T>
bool Has(const T* table, flatbuffers::voffset_t field) {
    // An accessor returns the default for an absent field, so it cannot tell "absent" from
    // "written with the default value". CheckField looks in the table's own field list instead.
    return reinterpret_cast<const flatbuffers::Table*>(table)->CheckField(field);
}

template <Opcode Op>
const typename TableOf<Op>::Type* ReadAs(const Bytes& bytes) {
    // The result points into the given bytes and not into m, which ends with this function. The
    // caller must keep the bytes alive while it uses the table, so the tests hold them in a named
    // variable and never pass a temporary.
    const auto m = MessageReader::Read(bytes);
    // Null stands for two failures: the bytes were refused as a message, or they are no valid
    // table for Op.
    return m ? m->template As<Op>() : nullptr;
}

TEST(PacketFactory, ConnectCarriesEveryArgument) {
    const Bytes bytes = PacketFactory::MakeConnectBuffer(true, 42, "match-7", "token", "duel", true, 12.5f);
    const auto* p = ReadAs<Opcode::Connect>(bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->opcode(), 1);
    EXPECT_EQ(p->userId(), 42);
    EXPECT_EQ(p->matchId()->str(), "match-7");
    EXPECT_EQ(p->externalToken()->str(), "token");
    EXPECT_EQ(p->mode()->str(), "duel");
    EXPECT_TRUE(p->isFirstTimePlayer());
    EXPECT_TRUE(p->isReconnect());
    EXPECT_FLOAT_EQ(p->match_timer(), 12.5f);
    // The readable form is the same message.
    EXPECT_EQ(PacketFactory::MakeConnectPacket(true, 42, "match-7", "token", "duel", true, 12.5f).Buffer(), bytes);
}

TEST(PacketFactory, BareBuffersStartWithTheRootOffsetAndHoldNoPrefix) {
    const Bytes bytes = PacketFactory::MakeAbortBuffer();
    std::uint32_t root;
    // A FlatBuffer starts with a 4-byte offset to its root table. It is copied out with memcpy,
    // because a byte buffer may not be read through an integer pointer.
    std::memcpy(&root, bytes.data(), 4);
    ASSERT_LT(root, bytes.size());
    // Reading the opcode back from the very first byte shows that no length stands in front of the
    // root offset.
    EXPECT_EQ(PacketFactory::BytesToPacket(bytes)->opcode(), 3);
    EXPECT_EQ(bytes.size() % 4, 0u);
}

TEST(PacketFactory, DefaultsAreNotWrittenAndReadBack) {
    // The invalid packet is an empty table: its opcode equals the default and is absent.
    const auto invalid = PacketFactory::MakeInvalidPacket();
    EXPECT_EQ(invalid->opcode(), 0);
    // The builder leaves out a field whose value equals the default, so opcode 0 takes no space
    // and the accessor supplies the 0.
    EXPECT_FALSE(Has(&*invalid, SyncServer::Packet::VT_OPCODE));

    const Bytes keepAlive = PacketFactory::MakeKeepAliveBuffer();
    const auto* k = ReadAs<Opcode::KeepAlive>(keepAlive);
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(Has(k, SyncServer::KeepAlivePacket::VT_SUCCESS));
    EXPECT_FALSE(k->success());

    const Bytes ready = PacketFactory::MakePlayerReadyBuffer();
    const auto* r = ReadAs<Opcode::PlayerReady>(ready);
    ASSERT_NE(r, nullptr);
    // Opcode 20 differs from the default and is written, while the player id of 0 in the same
    // message is not.
    EXPECT_EQ(r->opcode(), 20);
    EXPECT_FALSE(Has(r, DartsServer::PlayerReadyPacket::VT_PLAYERID));
    EXPECT_EQ(r->playerId(), 0);
}

TEST(PacketFactory, PlayerUpdateCarriesStructsInline) {
    // The two vectors are stored inside the table itself and not behind an offset. Position and
    // throw speed have different Z values, so mixing them up would show.
    const Bytes bytes =
        PacketFactory::MakePlayerUpdateBuffer(9, DartsServer::Command::EndDrag, {1, 2, -2.4f}, 0.016f, {0.5f, 3, 12});
    const auto* p = ReadAs<Opcode::PlayerUpdate>(bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->playerId(), 9);
    EXPECT_EQ(p->command(), DartsServer::Command::EndDrag);
    // A struct field is returned as a pointer that is null when absent, so it is checked before it
    // is followed.
    ASSERT_NE(p->position(), nullptr);
    EXPECT_FLOAT_EQ(p->position()->Z(), -2.4f);
    EXPECT_FLOAT_EQ(p->deltaTime(), 0.016f);
    ASSERT_NE(p->throwSpeed(), nullptr);
    EXPECT_FLOAT_EQ(p->throwSpeed()->Z(), 12.0f);
}

TEST(WireLayout, StructsHaveTheirFixedSizesAndOffsets) {
    // The sizes are part of the wire format, so a changed struct stops the build instead of
    // failing at run time.
    static_assert(sizeof(SyncServer::Vec2) == 8 && sizeof(DartsServer::Vec3) == 12);
    static_assert(sizeof(DartsServer::Throw) == 12 && sizeof(DartsServer::Dart) == 48);
    static_assert(alignof(DartsServer::Dart) == 4);

    // The four bytes of 0x01020304 all differ, so a score read from a shifted position would not
    // match.
    const DartsServer::Throw t(DartsServer::ThrowState::Missed, 0x01020304, 1.5f);
    std::uint8_t raw[12];
    std::memcpy(raw, &t, 12);
    EXPECT_EQ(raw[0], 4);  // state
    std::int32_t score;
    // The state takes one byte and three bytes of padding follow, because the score must start at
    // a multiple of 4: state at 0, score at 4, distance at 8, 12 bytes in all.
    std::memcpy(&score, raw + 4, 4);
    EXPECT_EQ(score, 0x01020304);
    float distance;
    std::memcpy(&distance, raw + 8, 4);
    EXPECT_FLOAT_EQ(distance, 1.5f);

    // The numbers 1 to 11 are all different, so swapped fields show up. Position takes bytes 0 to
    // 11, scale 12 to 15, the angles 16 to 27, the flag byte 28 and the state byte 29.
    const DartsServer::Dart d({1, 2, 3}, 4, {5, 6, 7}, true, DartsServer::DartState::Hit, 8, {9, 10, 11});
    std::uint8_t b[48];
    std::memcpy(b, &d, 48);
    auto f = [&](int offset) {
        float v;
        std::memcpy(&v, b + offset, 4);
        return v;
    };
    EXPECT_EQ(f(0), 1);
    EXPECT_EQ(f(12), 4);   // Scale
    EXPECT_EQ(f(16), 5);   // eulerAngles
    EXPECT_EQ(b[28], 1);   // Transparent
    EXPECT_EQ(b[29], 2);   // State
    // Bytes 30 and 31 are padding that brings the timer to a multiple of 4. The start offset then
    // fills 36 to 47, which gives the 48 bytes.
    EXPECT_EQ(f(32), 8);   // Timer
    EXPECT_EQ(f(36), 9);   // startOffset
}

TEST(MessageReader, AbsentStructsVectorsAndStringsReadAsMissing) {
    flatbuffers::FlatBufferBuilder b;
    // Leaves out the position argument, so the field is absent from the table.
    b.Finish(DartsServer::CreateBoardUpdatePacket(b, static_cast<std::int16_t>(Opcode::BoardUpdate), 3,
                                                  DartsServer::Target::ANY));
    const Bytes board = PacketFactory::Finish(b);
    const auto* u = ReadAs<Opcode::BoardUpdate>(board);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->dartPos(), nullptr);  // missing, not a zero vector

    flatbuffers::FlatBufferBuilder g;
    g.Finish(DartsServer::CreateGameStateUpdatePacket(g, static_cast<std::int16_t>(Opcode::GameStateUpdate)));
    const Bytes state = PacketFactory::Finish(g);
    const auto* s = ReadAs<Opcode::GameStateUpdate>(state);
    ASSERT_NE(s, nullptr);
    // An absent vector is null and not an empty list, so a reader has to check before it loops.
    EXPECT_EQ(s->players(), nullptr);

    flatbuffers::FlatBufferBuilder m;
    m.Finish(DartsServer::CreateMatchSuccessPacket(m, static_cast<std::int16_t>(Opcode::MatchSuccess)));
    const Bytes match = PacketFactory::Finish(m);
    const auto* ms = ReadAs<Opcode::MatchSuccess>(match);
    ASSERT_NE(ms, nullptr);
    // The same holds for strings: null, not "".
    EXPECT_EQ(ms->registeredMatchId(), nullptr);
}

TEST(MessageReader, NewStateTablesReadTheSameBytesAlike) {
    flatbuffers::FlatBufferBuilder b;
    b.Finish(DartsServer::CreateNewStatePacket(b, static_cast<std::int16_t>(Opcode::NewState),
                                               DartsServer::GameState::TIME_UP, 77));
    const Bytes bytes = PacketFactory::Finish(b);
    // GetRoot below checks nothing, so the bytes are verified as this table first.
    ASSERT_TRUE(VerifyAs<DartsServer::NewState>(bytes));
    const auto* a = flatbuffers::GetRoot<DartsServer::NewState>(bytes.data());
    const auto* p = ReadAs<Opcode::NewState>(bytes);
    ASSERT_NE(p, nullptr);
    // One buffer is read through two table types, which works only while both keep the state and
    // the player id in the same field positions.
    EXPECT_EQ(a->state(), p->state());
    EXPECT_EQ(a->playerId(), 77);
    EXPECT_EQ(p->playerId(), 77);
}

TEST(MessageReader, RefusesWhatIsNoMessage) {
    const Bytes good = PacketFactory::MakeKeepAliveBuffer();
    // Six bytes keep the 4-byte root offset but cut off the table it leads to.
    Bytes truncated(good.begin(), good.begin() + 6);
    Bytes badRoot = good;
    // Makes the root offset at least 240, far beyond the end of this small buffer.
    badRoot[0] = 0xF0;
    Bytes oversized = good;
    // The added bytes are zeros behind a complete message, so its size is the only thing wrong
    // with it.
    oversized.resize(MaxMessageBytes + 1);
    // The buffer is well formed, but 9 is no opcode of the protocol.
    const Bytes unassigned = PacketFactory::MakePacketBuffer(static_cast<Opcode>(9));
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {{"empty", {}}, {"three bytes", {1, 2, 3}}, {"truncated", truncated}, {"root out of range", badRoot},
                 {"larger than a message", oversized}, {"unassigned opcode", unassigned}};
    for (const auto& c : cases) EXPECT_FALSE(MessageReader::Read(c.bytes)) << c.what;
    // A good message that starts at an odd address cannot be read in place.
    Bytes shifted(good.size() + 1);
    // The content is identical to the good message and only its address differs: the storage
    // starts aligned, so one byte further on it is odd.
    std::copy(good.begin(), good.end(), shifted.begin() + 1);
    EXPECT_FALSE(MessageReader::Read(std::span<const std::uint8_t>(shifted).subspan(1)));
    // A message that reads as Packet but not as the table of its opcode gives no table.
    flatbuffers::FlatBufferBuilder b;
    SyncServer::PacketBuilder pb(b);
    // Writes the header table with nothing but the opcode, so this connect carries none of its own
    // fields.
    pb.add_opcode(static_cast<std::int16_t>(Opcode::Connect));
    b.Finish(pb.Finish());
    const Bytes connectHeaderOnly = PacketFactory::Finish(b);
    const auto m = MessageReader::Read(connectHeaderOnly);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetOpcode(), Opcode::Connect);
    EXPECT_NE(m->As<Opcode::Connect>(), nullptr);  // every field absent: still a valid, empty connect
    EXPECT_EQ(m->As<Opcode::Abort>(), nullptr);    // not what the opcode names
}

}  // namespace
