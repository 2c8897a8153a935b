#pragma once
// The game server's sessions and matches: it greets each connection, seats
// players of the same match id in one duel, routes their messages, answers
// keep-alives, keeps a player who dropped seated for a grace time and ends the
// match when they stay away. Any bytes are safe to hand it. Thread-safe: one
// lock guards everything, and the transport is called under it so every
// connection gets its messages in the order they were decided.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "realtime/PacketFactory.h"
#include "server/sync/DuelMatch.h"

namespace SyncGameServer {

using ConnectionId = std::uint64_t;

// Where the hub's messages go. Called with the hub's lock held: must not call back into the hub.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void Send(ConnectionId id, const Servers::Bytes& bytes) = 0;
    // Closes the connection once what was sent has gone out.
    virtual void Close(ConnectionId id) = 0;
};

struct HubSettings {
    DuelRules rules;
    float graceSeconds = 20;      // a dropped player's seat is kept this long
    float heartbeatSeconds = 5;   // a connection hears something at least this often
    float greetSeconds = 10;      // a new connection must send its connect message within this
    std::size_t maxMatches = 256;
};

class SyncHub {
public:
    // `transport` is borrowed and must outlive the hub. Times (`now`) are seconds of one steady clock.
    SyncHub(HubSettings settings, Transport& transport) : settings_(settings), transport_(transport) {}

    void OnOpen(ConnectionId id, double now);
    void OnMessage(ConnectionId id, std::span<const std::uint8_t> bytes, double now);
    void OnClosed(ConnectionId id, double now);
    void Tick(double now);

    std::size_t Sessions() const;
    std::size_t Matches() const;

private:
    struct Session {
        std::string matchId;  // empty until the connect message was accepted
        int seat = -1;
        double openedAt = 0;
        double lastSent = 0;
    };
    struct MatchEntry {
        std::unique_ptr<DuelMatch> match;
        std::array<ConnectionId, 2> connections{0, 0};  // 0: the seat has no connection
        std::array<std::optional<double>, 2> droppedAt;  // when the seat's player dropped, if they did
    };

    void Greet(ConnectionId id, Session& s, const SyncServer::ConnectPacket& hello, double now);
    void Refuse(ConnectionId id, Session& s, double now);
    void Deliver(MatchEntry& entry, std::vector<DuelMessage>& out, double now);
    void SendTo(ConnectionId id, const Servers::Bytes& bytes, double now);
    void EndMatchIfOver(const std::string& matchId);

    HubSettings settings_;
    Transport& transport_;
    mutable std::mutex mutex_;
    std::map<ConnectionId, Session> sessions_;
    std::map<std::string, MatchEntry> matches_;
};

}  // namespace SyncGameServer
