#pragma once
// Builds the messages the client sends, each as one finished FlatBuffers
// buffer (no size prefix, no file identifier) ready for the link's send queue.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "realtime/DartsServer_generated.h"
#include "realtime/Opcode.h"
#include "realtime/SyncServer_generated.h"

namespace Servers {

using Bytes = std::vector<std::uint8_t>;

// A message kept together with the bytes it reads from, so the table stays valid
// as long as this object lives.
template <class T>
class ReadablePacket {
public:
    explicit ReadablePacket(Bytes bytes) : bytes_(std::move(bytes)) {}
    const T* operator->() const { return flatbuffers::GetRoot<T>(bytes_.data()); }
    const T& operator*() const { return *operator->(); }
    const Bytes& Buffer() const { return bytes_; }

private:
    Bytes bytes_;
};

class PacketFactory {
public:
    static constexpr std::size_t DefaultBufferBytes = 1024;

    PacketFactory() = delete;

    // `matchTimer` in seconds.
    static Bytes MakeConnectBuffer(bool isReconnect, std::int64_t userId, std::string_view matchId,
                                   std::string_view matchToken, std::string_view mode, bool isFirstTimePlayer,
                                   float matchTimer);
    static ReadablePacket<SyncServer::ConnectPacket> MakeConnectPacket(bool isReconnect, std::int64_t userId,
                                                                       std::string_view matchId,
                                                                       std::string_view matchToken,
                                                                       std::string_view mode, bool isFirstTimePlayer,
                                                                       float matchTimer);
    static Bytes MakePacketBuffer(Opcode opcode);
    static ReadablePacket<SyncServer::Packet> MakeInvalidPacket();
    static Bytes MakeAbortBuffer();
    static Bytes MakeKeepAliveBuffer();
    static Bytes MakePlayerReadyBuffer();
    // `position` in world units; `deltaTime` in seconds; `throwSpeed` in world units per second.
    static Bytes MakePlayerUpdateBuffer(std::int64_t playerId, DartsServer::Command command, const glm::vec3& position,
                                        float deltaTime, const glm::vec3& throwSpeed);
    // Wraps bytes as a Packet without checking them; MessageReader checks first.
    static ReadablePacket<SyncServer::Packet> BytesToPacket(std::span<const std::uint8_t> bytes);

    // A copy of exactly the finished bytes of `builder`.
    static Bytes Finish(flatbuffers::FlatBufferBuilder& builder);
};

}  // namespace Servers
