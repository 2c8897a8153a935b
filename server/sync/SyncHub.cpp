/*
 * Keeps one session per connection and one entry per match id, and links them through the seat
 * number a connection gets when it is greeted. A message goes from its session to the match, whose
 * answers are collected in a vector, delivered to the seats' connections, and followed by a check
 * whether the match has ended. The public methods take the lock and the private ones expect it to
 * be held, since the mutex is not recursive. Tick does what depends on time: late greetings,
 * heartbeats, grace times and the matches' own clocks.
 */
#include "server/sync/SyncHub.h"

#include <algorithm>

#include "realtime/MessageReader.h"

namespace SyncGameServer {

namespace {

using Servers::Opcode;
constexpr std::size_t MAX_MATCH_ID_BYTES = 64;

Servers::Bytes SuccessMessage(bool success) {
    flatbuffers::FlatBufferBuilder b(32);
    b.Finish(SyncServer::CreateSuccessPacket(b, static_cast<std::int16_t>(Opcode::Success), success));
    return Servers::PacketFactory::Finish(b);
}

Servers::Bytes KeepAliveMessage() {
    flatbuffers::FlatBufferBuilder b(32);
    b.Finish(SyncServer::CreateKeepAlivePacket(b, static_cast<std::int16_t>(Opcode::KeepAlive), true));
    return Servers::PacketFactory::Finish(b);
}

// Match ids are printable ASCII: they end up in logs.
bool ValidMatchId(const flatbuffers::String* id) {
    // The pointer is null when the sender left the field out, so it is tested before the size.
    if (!id || id->size() == 0 || id->size() > MAX_MATCH_ID_BYTES) return false;
    // Space and control characters fail the first test. Bytes from 128 up fail one of the two,
    // whether char is signed on the platform or not.
    return std::all_of(id->begin(), id->end(), [](char c) { return c > ' ' && c < 127; });
}

}  // namespace

std::size_t SyncHub::Sessions() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

std::size_t SyncHub::Matches() const {
    std::lock_guard lock(mutex_);
    return matches_.size();
}

void SyncHub::OnOpen(ConnectionId id, double now) {
    std::lock_guard lock(mutex_);
    // The empty match id marks the session as not yet greeted. Both the greeting deadline and the
    // heartbeat count from now.
    sessions_[id] = Session{{}, -1, now, now};
}

void SyncHub::SendTo(ConnectionId id, const Servers::Bytes& bytes, double now) {
    if (bytes.size() > Servers::MaxMessageBytes) return;  // never torn on the client's side
    // Every send restarts the heartbeat wait, so keep-alives go only to connections that have been
    // quiet. With 5 seconds, a message sent at 12.0 puts the next keep-alive at the first tick
    // from 17.0 on.
    if (auto it = sessions_.find(id); it != sessions_.end()) it->second.lastSent = now;
    transport_.Send(id, bytes);
}

// The session stays in the map with its empty match id; OnClosed removes it when the connection
// ends, or Tick does once the greeting time is over.
void SyncHub::Refuse(ConnectionId id, Session&, double now) {
    SendTo(id, SuccessMessage(false), now);
    transport_.Close(id);
}

void SyncHub::OnMessage(ConnectionId id, std::span<const std::uint8_t> bytes, double now) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    Session& s = it->second;
    const auto message = Servers::MessageReader::Read(bytes);
    if (s.matchId.empty()) {
        // The first message must be a well-formed connect message.
        const auto* hello = message ? message->As<Opcode::Connect>() : nullptr;
        if (!hello) return Refuse(id, s, now);
        return Greet(id, s, *hello, now);
    }
    if (!message) return;  // a damaged message is dropped; the connection stays
    auto m = matches_.find(s.matchId);
    if (m == matches_.end()) return;
    MatchEntry& entry = m->second;
    std::vector<DuelMessage> out;
    switch (message->GetOpcode()) {
    // Answered to the sender alone, without touching the match, so there is nothing to deliver or
    // to end.
    case Opcode::KeepAlive: SendTo(id, KeepAliveMessage(), now); return;
    case Opcode::PlayerReady: entry.match->Ready(s.seat, now, out); break;
    case Opcode::PlayerUpdate:
        if (const auto* update = message->As<Opcode::PlayerUpdate>()) entry.match->Input(s.seat, *update, now, out);
        break;
    case Opcode::Abort:
        if (message->As<Opcode::Abort>()) entry.match->Abort(s.seat, out);
        break;
    default: return;  // server messages and a second connect mean nothing here
    }
    // A copy, because EndMatchIfOver may erase this session, and s with it.
    const std::string matchId = s.matchId;
    Deliver(entry, out, now);
    EndMatchIfOver(matchId);
}

void SyncHub::Greet(ConnectionId id, Session& s, const SyncServer::ConnectPacket& hello, double now) {
    // User id 0 is refused because it is the value an empty seat holds.
    if (hello.userId() == 0 || !ValidMatchId(hello.matchId())) return Refuse(id, s, now);
    const std::string matchId = hello.matchId()->str();
    auto m = matches_.find(matchId);
    if (m == matches_.end()) {
        // The limit applies only to new matches; a player joining or returning to an existing one
        // still gets in when the table is full.
        if (matches_.size() >= settings_.maxMatches) return Refuse(id, s, now);
        MatchEntry fresh;
        fresh.match = std::make_unique<DuelMatch>(matchId, settings_.rules);
        m = matches_.emplace(matchId, std::move(fresh)).first;
    }
    MatchEntry& entry = m->second;
    const int seat = entry.match->Seat(hello.userId());
    // A seat is taken back only by its own player, and only while nobody holds it.
    if (seat < 0 || entry.connections[static_cast<std::size_t>(seat)] != 0 ||
        entry.match->GetPhase() == DuelMatch::Phase::Over) {
        // A match that nobody sits in must not stay behind, as it would count towards maxMatches.
        if (entry.match->Seated() == 0) matches_.erase(m);
        return Refuse(id, s, now);
    }
    // From here on OnMessage routes this connection's messages to the match instead of expecting a
    // greeting.
    s.matchId = matchId;
    s.seat = seat;
    entry.connections[static_cast<std::size_t>(seat)] = id;
    // Ends the grace countdown of a player who has come back; otherwise Tick would still abort the
    // match.
    entry.droppedAt[static_cast<std::size_t>(seat)].reset();
    entry.match->SetOnline(seat, true);
    SendTo(id, SuccessMessage(true), now);
    // The first player gets only the success message and waits for the second.
    if (entry.match->Seated() < 2) return;
    if (entry.match->GetPhase() == DuelMatch::Phase::Waiting) {
        // Both are here: each learns its seat, then both say when they are ready.
        for (int i = 0; i < 2; ++i)
            if (const ConnectionId c = entry.connections[static_cast<std::size_t>(i)])
                SendTo(c, entry.match->MatchSuccessFor(i), now);
    } else {
        // A return to a started match: only the returning player needs its seat again, but both
        // get the state, because the online flag has changed.
        SendTo(id, entry.match->MatchSuccessFor(seat), now);
        std::vector<DuelMessage> out{{-1, entry.match->StateMessage(now)}};
        Deliver(entry, out, now);
    }
}

// Sends each message to the seats it is meant for, in order: -1 reaches both, 1 only the second
// seat. Nothing is kept for a seat without a connection; a returning player gets the current state
// from Greet instead.
void SyncHub::Deliver(MatchEntry& entry, std::vector<DuelMessage>& out, double now) {
    for (const DuelMessage& msg : out) {
        for (int i = 0; i < 2; ++i) {
            const ConnectionId c = entry.connections[static_cast<std::size_t>(i)];
            if (c != 0 && (msg.to < 0 || msg.to == i)) SendTo(c, msg.bytes, now);
        }
    }
    out.clear();
}

// Call it after Deliver, so that the final messages are sent before the connections are closed.
// References to the match's entry or its sessions are invalid afterwards if the match was over.
void SyncHub::EndMatchIfOver(const std::string& matchId) {
    auto m = matches_.find(matchId);
    if (m == matches_.end() || m->second.match->GetPhase() != DuelMatch::Phase::Over) return;
    for (const ConnectionId c : m->second.connections) {
        if (c == 0) continue;
        // With the session gone, the later OnClosed for this connection finds nothing and returns.
        sessions_.erase(c);
        transport_.Close(c);
    }
    matches_.erase(m);
}

void SyncHub::OnClosed(ConnectionId id, double now) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    // A copy, because the erase below destroys the original while its match id and seat are still
    // needed.
    const Session s = it->second;
    sessions_.erase(it);
    // A connection that was never greeted has an empty match id, which no match can have, so it
    // stops here and its seat of -1 is never used as an index.
    auto m = matches_.find(s.matchId);
    if (m == matches_.end()) return;
    MatchEntry& entry = m->second;
    const auto seat = static_cast<std::size_t>(s.seat);
    entry.connections[seat] = 0;
    if (entry.match->GetPhase() == DuelMatch::Phase::Waiting) {
        entry.match->Unseat(s.seat);  // nothing started: the seat is free again
        if (entry.match->Seated() == 0) matches_.erase(m);
        return;
    }
    entry.match->SetOnline(s.seat, false);
    // The seat stays reserved, and Tick measures the grace time from this moment.
    entry.droppedAt[seat] = now;
    std::vector<DuelMessage> out{{-1, entry.match->StateMessage(now)}};
    Deliver(entry, out, now);
}

void SyncHub::Tick(double now) {
    std::lock_guard lock(mutex_);
    // Collected first and erased afterwards, because erasing inside the loop would invalidate its
    // iterator.
    std::vector<ConnectionId> late;
    for (auto& [id, s] : sessions_) {
        if (s.matchId.empty() && now - s.openedAt >= settings_.greetSeconds) late.push_back(id);
        else if (now - s.lastSent >= settings_.heartbeatSeconds) SendTo(id, KeepAliveMessage(), now);
    }
    for (const ConnectionId id : late) {
        sessions_.erase(id);
        transport_.Close(id);
    }
    // The ids are copied because EndMatchIfOver erases entries from matches_ during the walk.
    std::vector<std::string> ids;
    for (auto& [id, entry] : matches_) ids.push_back(id);
    for (const std::string& matchId : ids) {
        MatchEntry& entry = matches_.at(matchId);
        std::vector<DuelMessage> out;
        for (int i = 0; i < 2; ++i) {
            const auto seat = static_cast<std::size_t>(i);
            // A player who dropped at 100 with 20 seconds of grace loses the match at the first
            // tick from 120 on.
            if (entry.connections[seat] == 0 && entry.droppedAt[seat] &&
                now - *entry.droppedAt[seat] >= settings_.graceSeconds) {
                entry.match->Abort(i, out);
                // One abort ends the match. If both grace times have run out by the same tick,
                // seat 0 counts as the leaver.
                break;
            }
        }
        entry.match->Tick(now, out);
        Deliver(entry, out, now);
        EndMatchIfOver(matchId);
    }
}

}  // namespace SyncGameServer
