#pragma once
// The 16-bit opcode at field 0 of every real-time message, naming its table.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Servers {

enum class Opcode : std::int16_t {
    Invalid = 0,          // Packet; never sent
    Connect = 1,          // SyncServer::ConnectPacket, client
    Success = 2,          // SyncServer::SuccessPacket, server
    Abort = 3,            // SyncServer::AbortPacket, client
    PlayerUpdate = 4,     // DartsServer::PlayerUpdatePacket, client
    GameStateUpdate = 5,  // DartsServer::GameStateUpdatePacket, server
    MatchSuccess = 6,     // DartsServer::MatchSuccessPacket, server
    GameOver = 7,         // DartsServer::GameOverPacket, server
    KeepAlive = 8,        // SyncServer::KeepAlivePacket, client (the server answers in kind)
    PlayerReady = 20,     // DartsServer::PlayerReadyPacket, client
    NewState = 21,        // DartsServer::NewStatePacket, server
    BoardUpdate = 23,     // DartsServer::BoardUpdatePacket, server
};

// The opcode with this number, or nothing for an unassigned number.
std::optional<Opcode> ToOpcode(std::int16_t value);
std::string_view ToString(Opcode opcode);

}  // namespace Servers
