/*
 * Builds outgoing messages as FlatBuffers tables and maps opcodes to and from numbers and names.
 * Each buffer method creates its own builder, writes a table that carries its opcode, marks it as
 * the root, and passes the builder to PacketFactory::Finish, which copies the result into an
 * independent byte vector. The packet methods wrap such a vector so that it can be read back as a
 * table. No state is shared between calls.
 */
#include "realtime/PacketFactory.h"

namespace Servers {

namespace {
constexpr std::int16_t Code(Opcode op) { return static_cast<std::int16_t>(op); }
}  // namespace

// The cast is defined for every 16-bit value because Opcode has a fixed underlying type, so an
// unassigned number such as 22 matches no case and falls out of the switch. A new opcode must be
// added to this list too, or MessageReader::Read will reject messages that carry it.
std::optional<Opcode> ToOpcode(std::int16_t value) {
    switch (static_cast<Opcode>(value)) {
    case Opcode::Invalid:
    case Opcode::Connect:
    case Opcode::Success:
    case Opcode::Abort:
    case Opcode::PlayerUpdate:
    case Opcode::GameStateUpdate:
    case Opcode::MatchSuccess:
    case Opcode::GameOver:
    case Opcode::KeepAlive:
    case Opcode::PlayerReady:
    case Opcode::NewState:
    case Opcode::BoardUpdate: return static_cast<Opcode>(value);
    }
    return std::nullopt;
}

// The views point at string literals, so callers may keep them. "Unknown" is reached only by a
// value that is no enumerator, such as one made by a cast.
std::string_view ToString(Opcode opcode) {
    switch (opcode) {
    case Opcode::Invalid: return "Invalid";
    case Opcode::Connect: return "Connect";
    case Opcode::Success: return "Success";
    case Opcode::Abort: return "Abort";
    case Opcode::PlayerUpdate: return "PlayerUpdate";
    case Opcode::GameStateUpdate: return "GameStateUpdate";
    case Opcode::MatchSuccess: return "MatchSuccess";
    case Opcode::GameOver: return "GameOver";
    case Opcode::KeepAlive: return "KeepAlive";
    case Opcode::PlayerReady: return "PlayerReady";
    case Opcode::NewState: return "NewState";
    case Opcode::BoardUpdate: return "BoardUpdate";
    }
    return "Unknown";
}

// The builder must already be finished, which GetBufferPointer asserts. A builder fills its
// storage from the back, so the message begins at the returned pointer and not at the start of the
// storage. The copy stays valid after the builder is gone.
Bytes PacketFactory::Finish(flatbuffers::FlatBufferBuilder& builder) {
    const std::uint8_t* p = builder.GetBufferPointer();
    return Bytes(p, p + builder.GetSize());
}

Bytes PacketFactory::MakeConnectBuffer(bool isReconnect, std::int64_t userId, std::string_view matchId,
                                       std::string_view matchToken, std::string_view mode, bool isFirstTimePlayer,
                                       float matchTimer) {
    // DefaultBufferBytes is only the starting capacity. The builder grows for long strings, so the
    // result can be larger than MaxMessageBytes.
    flatbuffers::FlatBufferBuilder b(DefaultBufferBytes);
    // Strings go in before the table is started.
    const auto id = b.CreateString(matchId.data(), matchId.size());
    const auto token = b.CreateString(matchToken.data(), matchToken.size());
    const auto modeText = b.CreateString(mode.data(), mode.size());
    SyncServer::ConnectPacketBuilder t(b);
    t.add_opcode(Code(Opcode::Connect));
    t.add_userId(userId);
    t.add_matchId(id);
    t.add_externalToken(token);
    t.add_mode(modeText);
    t.add_isFirstTimePlayer(isFirstTimePlayer);
    t.add_isReconnect(isReconnect);
    t.add_match_timer(matchTimer);
    // The inner Finish closes the table and returns its offset; the outer one records that offset
    // as the root of the buffer.
    b.Finish(t.Finish());
    return Finish(b);
}

ReadablePacket<SyncServer::ConnectPacket> PacketFactory::MakeConnectPacket(bool isReconnect, std::int64_t userId,
                                                                           std::string_view matchId,
                                                                           std::string_view matchToken,
                                                                           std::string_view mode,
                                                                           bool isFirstTimePlayer, float matchTimer) {
    return ReadablePacket<SyncServer::ConnectPacket>(
        MakeConnectBuffer(isReconnect, userId, matchId, matchToken, mode, isFirstTimePlayer, matchTimer));
}

// Writes a table with the opcode as its one field, whichever opcode is given; the fields of that
// opcode's own table are not filled in.
Bytes PacketFactory::MakePacketBuffer(Opcode opcode) {
    flatbuffers::FlatBufferBuilder b(DefaultBufferBytes);
    b.Finish(SyncServer::CreatePacket(b, Code(opcode)));
    return Finish(b);
}

ReadablePacket<SyncServer::Packet> PacketFactory::MakeInvalidPacket() {
    return ReadablePacket<SyncServer::Packet>(MakePacketBuffer(Opcode::Invalid));
}

Bytes PacketFactory::MakeAbortBuffer() {
    flatbuffers::FlatBufferBuilder b(DefaultBufferBytes);
    b.Finish(SyncServer::CreateAbortPacket(b, Code(Opcode::Abort)));
    return Finish(b);
}

Bytes PacketFactory::MakeKeepAliveBuffer() {
    flatbuffers::FlatBufferBuilder b(DefaultBufferBytes);
    b.Finish(SyncServer::CreateKeepAlivePacket(b, Code(Opcode::KeepAlive)));
    return Finish(b);
}

Bytes PacketFactory::MakePlayerReadyBuffer() {
    flatbuffers::FlatBufferBuilder b(DefaultBufferBytes);
    b.Finish(DartsServer::CreatePlayerReadyPacket(b, Code(Opcode::PlayerReady)));
    return Finish(b);
}

Bytes PacketFactory::MakePlayerUpdateBuffer(std::int64_t playerId, DartsServer::Command command,
                                            const glm::vec3& position, float deltaTime, const glm::vec3& throwSpeed) {
    flatbuffers::FlatBufferBuilder b(DefaultBufferBytes);
    // Vec3 is a FlatBuffers struct, copied inline into the table when it is added. Locals are
    // therefore enough, and unlike strings they need not be written before the table is started.
    const DartsServer::Vec3 pos(position.x, position.y, position.z);
    const DartsServer::Vec3 speed(throwSpeed.x, throwSpeed.y, throwSpeed.z);
    DartsServer::PlayerUpdatePacketBuilder t(b);
    t.add_opcode(Code(Opcode::PlayerUpdate));
    t.add_playerId(playerId);
    t.add_command(command);
    t.add_position(&pos);
    t.add_deltaTime(deltaTime);
    t.add_throwSpeed(&speed);
    b.Finish(t.Finish());
    return Finish(b);
}

// Copies the bytes, so the packet does not depend on the caller's buffer. They must already form a
// valid Packet, because reading a field follows offsets stored in them.
ReadablePacket<SyncServer::Packet> PacketFactory::BytesToPacket(std::span<const std::uint8_t> bytes) {
    return ReadablePacket<SyncServer::Packet>(Bytes(bytes.begin(), bytes.end()));
}

}  // namespace Servers
