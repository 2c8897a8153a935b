/*
 * Verifies a buffer as a Packet and pairs its opcode with the borrowed bytes; As verifies the full
 * table later.
 */
#include "realtime/MessageReader.h"

namespace Servers {

std::optional<ReceivedMessage> MessageReader::Read(std::span<const std::uint8_t> bytes) {
    if (!VerifyAs<SyncServer::Packet>(bytes)) return std::nullopt;
    const auto opcode = ToOpcode(flatbuffers::GetRoot<SyncServer::Packet>(bytes.data())->opcode());
    if (!opcode) return std::nullopt;
    return ReceivedMessage(*opcode, bytes);
}

}  // namespace Servers
