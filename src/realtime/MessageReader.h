#pragma once
// Reads a received message the way the link does: through the one-field
// table Packet first for the opcode, then as the table the opcode names.
// Every read is verified, so bytes from the network never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "realtime/DartsServer_generated.h"
#include "realtime/Opcode.h"
#include "realtime/SyncServer_generated.h"

namespace Servers {

// Largest message either way; one read of the stream is one message.
inline constexpr std::size_t MaxMessageBytes = 1024;

// Buffers are read in place, so they must start where an 8-byte scalar may: every
// heap buffer (a received message's vector) does; a slice of a larger buffer may not.
inline constexpr std::size_t MessageAlignment = 8;

// True when `bytes` hold a well-formed buffer whose root is a T, aligned for reading in place.
template <class T>
bool VerifyAs(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof(flatbuffers::uoffset_t) || bytes.size() > MaxMessageBytes) return false;
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % MessageAlignment != 0) return false;
    // Small limits: a message of 1 KiB holds few tables, and deep nesting is never legitimate.
    flatbuffers::Verifier verifier(bytes.data(), bytes.size(), /*max_depth=*/16, /*max_tables=*/512);
    return verifier.VerifyBuffer<T>(nullptr);
}

// The table each opcode names.
template <Opcode Op> struct TableOf;
template <> struct TableOf<Opcode::Invalid> { using Type = SyncServer::Packet; };
template <> struct TableOf<Opcode::Connect> { using Type = SyncServer::ConnectPacket; };
template <> struct TableOf<Opcode::Success> { using Type = SyncServer::SuccessPacket; };
template <> struct TableOf<Opcode::Abort> { using Type = SyncServer::AbortPacket; };
template <> struct TableOf<Opcode::PlayerUpdate> { using Type = DartsServer::PlayerUpdatePacket; };
template <> struct TableOf<Opcode::GameStateUpdate> { using Type = DartsServer::GameStateUpdatePacket; };
template <> struct TableOf<Opcode::MatchSuccess> { using Type = DartsServer::MatchSuccessPacket; };
template <> struct TableOf<Opcode::GameOver> { using Type = DartsServer::GameOverPacket; };
template <> struct TableOf<Opcode::KeepAlive> { using Type = SyncServer::KeepAlivePacket; };
template <> struct TableOf<Opcode::PlayerReady> { using Type = DartsServer::PlayerReadyPacket; };
template <> struct TableOf<Opcode::NewState> { using Type = DartsServer::NewStatePacket; };
template <> struct TableOf<Opcode::BoardUpdate> { using Type = DartsServer::BoardUpdatePacket; };

// A received message whose header has been read. Borrows the bytes: valid while they are.
class ReceivedMessage {
public:
    ReceivedMessage(Opcode opcode, std::span<const std::uint8_t> bytes) : opcode_(opcode), bytes_(bytes) {}

    Opcode GetOpcode() const { return opcode_; }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

    // The message as the table of its opcode; null when the bytes are not a well-formed one.
    template <Opcode Op>
    const typename TableOf<Op>::Type* As() const {
        if (opcode_ != Op) return nullptr;
        using T = typename TableOf<Op>::Type;
        return VerifyAs<T>(bytes_) ? flatbuffers::GetRoot<T>(bytes_.data()) : nullptr;
    }

private:
    Opcode opcode_;
    std::span<const std::uint8_t> bytes_;
};

class MessageReader {
public:
    // The message's header: nothing when the bytes are no well-formed Packet, are
    // larger than MaxMessageBytes, are not aligned (see MessageAlignment), or carry
    // an unassigned opcode.
    static std::optional<ReceivedMessage> Read(std::span<const std::uint8_t> bytes);
};

}  // namespace Servers
