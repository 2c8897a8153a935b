/*
 * Runs a darts match between two seats, from Waiting through Running to Over. Seat fills the
 * places, Ready starts play once both players have reported, Input scores the throws of the player
 * whose turn it is, and Tick ends a turn that has run out of time. Both the last dart and the
 * timeout go through EndTurn, which passes the turn on or finishes the match. The caller supplies
 * the time in seconds and collects the packets appended to out, each with a seat index or -1 for
 * both players.
 */
#include "server/sync/DuelMatch.h"

#include <algorithm>
#include <cmath>

#include "realtime/DuelThrow.h"

namespace SyncGameServer {

namespace {

using Servers::Opcode;
constexpr std::int16_t Code(Opcode op) { return static_cast<std::int16_t>(op); }

DartsServer::Vec3 V(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// A struct field left out of a FlatBuffers packet reads as a null pointer. It counts as the origin
// here, so callers need no check of their own.
glm::vec3 FromWire(const DartsServer::Vec3* v) { return v ? glm::vec3(v->X(), v->Y(), v->Z()) : glm::vec3(0.0f); }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

DartsServer::Dart DartAt(const glm::vec3& pos, DartsServer::DartState state, float timer, const glm::vec3& start) {
    return DartsServer::Dart(V(pos), 1.0f, DartsServer::Vec3(0, 0, 0), false, state, timer, V(start));
}

}  // namespace

// A user who already has a seat gets the same index back with score and throws untouched, which is
// what lets a dropped player return. Otherwise the first free seat is reset and taken. Returns -1
// when both are held by others.
int DuelMatch::Seat(std::int64_t userId) {
    if (const int i = IndexOf(userId); i >= 0) return i;
    for (int i = 0; i < 2; ++i) {
        if (players_[i].userId == 0) {
            players_[i] = Player{};
            players_[i].userId = userId;
            for (auto& t : players_[i].throws) t = DartsServer::Throw(DartsServer::ThrowState::Off, 0, 0);
            return i;
        }
    }
    return -1;
}

// An id of 0 marks a free seat, so it must not match one.
int DuelMatch::IndexOf(std::int64_t userId) const {
    for (int i = 0; i < 2; ++i)
        if (userId != 0 && players_[i].userId == userId) return i;
    return -1;
}

int DuelMatch::Seated() const {
    return static_cast<int>(std::count_if(players_.begin(), players_.end(), [](const Player& p) { return p.userId; }));
}

Servers::Bytes DuelMatch::MatchSuccessFor(int index) const {
    flatbuffers::FlatBufferBuilder b(Servers::PacketFactory::DefaultBufferBytes);
    const auto id = b.CreateString(matchId_);
    // 60 is a triple 20, the best a single dart can do. With 10 rounds of 3 darts the maximum is
    // 1800; the cap keeps long matches within the packet's 16-bit field.
    const int maxScore = std::min(rules_.rounds * DARTS_PER_TURN * 60, 32767);
    b.Finish(DartsServer::CreateMatchSuccessPacket(b, Code(Opcode::MatchSuccess), id, phase_ != Phase::Over, true, 0,
                                                   static_cast<std::int16_t>(index),
                                                   static_cast<std::int16_t>(maxScore)));
    return Servers::PacketFactory::Finish(b);
}

Servers::Bytes DuelMatch::StateMessage(double now) const {
    flatbuffers::FlatBufferBuilder b(Servers::PacketFactory::DefaultBufferBytes);
    std::vector<flatbuffers::Offset<DartsServer::PlayerData>> players;
    for (int i = 0; i < 2; ++i) {
        const Player& p = players_[i];
        // FlatBuffers cannot nest: the vectors have to be complete before the table that refers to
        // them is begun.
        const auto throws = b.CreateVectorOfStructs(p.throws.data(), p.throws.size());
        const auto darts = b.CreateVectorOfStructs(p.darts.data(), p.darts.size());
        players.push_back(DartsServer::CreatePlayerData(b, p.userId, p.score,
                                                        phase_ == Phase::Running && current_ == i, throws, darts,
                                                        -1.0f, DartsServer::DisplayMode::Score, p.online));
    }
    const auto list = b.CreateVector(players);
    // Tick can run a little after the deadline, and EndTurn then sends this state while the turn
    // is still the old one. The clamp shows 0 instead of a negative time.
    const float left = phase_ == Phase::Running ? static_cast<float>(std::max(0.0, turnEndsAt_ - now)) : 0.0f;
    const auto gameMs = phase_ == Phase::Waiting ? 0 : static_cast<std::int64_t>((now - startedAt_) * 1000.0);
    b.Finish(DartsServer::CreateGameStateUpdatePacket(b, Code(Opcode::GameStateUpdate), list,
                                                      static_cast<std::int16_t>(round_), rules_.turnSeconds, left,
                                                      gameMs));
    return Servers::PacketFactory::Finish(b);
}

Servers::Bytes DuelMatch::NewStateMessage(DartsServer::GameState state, std::int64_t playerId) const {
    flatbuffers::FlatBufferBuilder b(64);
    b.Finish(DartsServer::CreateNewStatePacket(b, Code(Opcode::NewState), state, playerId));
    return Servers::PacketFactory::Finish(b);
}

Servers::Bytes DuelMatch::GameOverMessage(DartsServer::GameOverType type, std::int64_t winnerId) const {
    flatbuffers::FlatBufferBuilder b(Servers::PacketFactory::DefaultBufferBytes);
    std::vector<flatbuffers::Offset<DartsServer::PlayerData>> players;
    for (const Player& p : players_) {
        const auto throws = b.CreateVectorOfStructs(p.throws.data(), p.throws.size());
        players.push_back(DartsServer::CreatePlayerData(b, p.userId, p.score, false, throws, 0, -1.0f,
                                                        DartsServer::DisplayMode::Score, p.online));
    }
    const auto list = b.CreateVector(players);
    // Counts the rounds both players completed: 3 turns against 2 gives 2.
    const int played = std::min(players_[0].turns, players_[1].turns);
    b.Finish(DartsServer::CreateGameOverPacket(b, Code(Opcode::GameOver), type, winnerId,
                                               static_cast<std::int16_t>(played), list));
    return Servers::PacketFactory::Finish(b);
}

void DuelMatch::Ready(int index, double now, std::vector<DuelMessage>& out) {
    if (phase_ != Phase::Waiting) {
        out.push_back({index, StateMessage(now)});  // a player back after a drop catches up
        return;
    }
    players_[index].ready = true;
    // Repeating Ready while waiting only sets the same flag again. Play starts with the call that
    // completes the pair, whichever seat it comes from.
    if (Seated() < 2 || !players_[0].ready || !players_[1].ready) return;
    phase_ = Phase::Running;
    startedAt_ = now;
    // Comes before the messages, so the first state already shows seat 0 on turn with its full
    // time.
    StartTurn(0, now);
    out.push_back({-1, NewStateMessage(DartsServer::GameState::STARTING_PLAYER, players_[0].userId)});
    out.push_back({-1, StateMessage(now)});
}

// Clears only the slots of the player about to throw; the opponent's last turn stays visible.
void DuelMatch::StartTurn(int index, double now) {
    current_ = index;
    dart_ = 0;
    turnEndsAt_ = now + rules_.turnSeconds;
    Player& p = players_[index];
    for (auto& t : p.throws) t = DartsServer::Throw(DartsServer::ThrowState::Off, 0, 0);
    for (auto& d : p.darts) d = DartsServer::Dart();
}

void DuelMatch::Input(int index, const DartsServer::PlayerUpdatePacket& update, double now,
                      std::vector<DuelMessage>& out) {
    // Input out of turn is dropped without an answer. The dart count is checked as well because it
    // indexes the slots below.
    if (phase_ != Phase::Running || index != current_ || dart_ >= DARTS_PER_TURN) return;
    Player& p = players_[index];
    const glm::vec3 pos = FromWire(update.position());
    if (!Finite(pos)) return;
    auto& dart = p.darts[static_cast<std::size_t>(dart_)];
    auto& slot = p.throws[static_cast<std::size_t>(dart_)];
    switch (update.command()) {
    // Aiming is passed on to both players but does not use up the dart: the same slot is
    // overwritten until EndDrag.
    case DartsServer::Command::StartDrag:
    case DartsServer::Command::Drag:
        dart = DartAt(pos, DartsServer::DartState::Aim, 0, pos);
        slot = DartsServer::Throw(DartsServer::ThrowState::On, 0, 0);
        out.push_back({-1, StateMessage(now)});
        return;
    case DartsServer::Command::EndDrag: break;
    default: return;
    }
    // A throw for which no landing is found scores as a miss. It still uses up the dart, which is
    // then shown where it was released.
    const auto landing = Servers::Duel::LandingOf(pos, FromWire(update.throwSpeed()));
    const DuelHit hit = landing ? ScoreLanding(landing->point) : DuelHit{};
    const glm::vec3 where = landing ? glm::vec3(landing->point, 0.0f) : pos;
    dart = DartAt(where, DartsServer::DartState::Hit, landing ? landing->flightTime : 0.0f, pos);
    slot = DartsServer::Throw(hit.score > 0 ? DartsServer::ThrowState::Score : DartsServer::ThrowState::Missed,
                              hit.score, 0);
    p.score += hit.score;
    // A miss has no target and so sends no board update; players learn of it from the state that
    // follows.
    if (hit.target != DartsServer::Target::NONE) {
        flatbuffers::FlatBufferBuilder b(128);
        const DartsServer::Vec3 dartPos = V(where);
        DartsServer::BoardUpdatePacketBuilder t(b);
        t.add_opcode(Code(Opcode::BoardUpdate));
        t.add_number(hit.number);
        t.add_target(hit.target);
        t.add_score(hit.score);
        t.add_bullDistance(hit.bullDistance);
        t.add_playerIndex(static_cast<std::int16_t>(index));
        t.add_dartPos(&dartPos);
        b.Finish(t.Finish());
        out.push_back({-1, Servers::PacketFactory::Finish(b)});
    }
    ++dart_;
    // EndTurn sends its own messages, so the state is sent here only while the turn goes on.
    if (dart_ >= DARTS_PER_TURN) {
        EndTurn(now, out);
    } else {
        out.push_back({-1, StateMessage(now)});
    }
}

void DuelMatch::EndTurn(double now, std::vector<DuelMessage>& out) {
    Player& p = players_[current_];
    // Darts not thrown in time count as misses, including one still being aimed: after one throw,
    // the slots from 1 on are marked. After a full turn the loop does nothing.
    for (int i = dart_; i < DARTS_PER_TURN; ++i)
        p.throws[static_cast<std::size_t>(i)] = DartsServer::Throw(DartsServer::ThrowState::Missed, 0, 0);
    ++p.turns;
    // Seat 0 starts, so with 10 rounds its tenth turn leaves the counts at 10 and 9 and play goes
    // on; seat 1's tenth turn ends the match.
    if (players_[0].turns >= rules_.rounds && players_[1].turns >= rules_.rounds) {
        Finish(out);
        return;
    }
    const int next = 1 - current_;
    // A round is over when the turn comes back to seat 0.
    if (next == 0) ++round_;
    // The finished turn is shown once more before the next player's slots clear.
    out.push_back({-1, StateMessage(now)});
    StartTurn(next, now);
    out.push_back({-1, StateMessage(now)});
}

void DuelMatch::Finish(std::vector<DuelMessage>& out) {
    phase_ = Phase::Over;
    const int a = players_[0].score, b = players_[1].score;
    // On equal scores the draw is announced first, and the game over that follows carries 0 as the
    // winner, an id no seated player has.
    if (a == b) {
        out.push_back({-1, NewStateMessage(DartsServer::GameState::DRAW, 0)});
        out.push_back({-1, GameOverMessage(DartsServer::GameOverType::Success, 0)});
        return;
    }
    out.push_back({-1, GameOverMessage(DartsServer::GameOverType::Success, players_[a > b ? 0 : 1].userId)});
}

// The player who stays wins whatever the score. Once the match is over this does nothing, so a
// player leaving after the end cannot change the result.
void DuelMatch::Abort(int leaver, std::vector<DuelMessage>& out) {
    if (phase_ == Phase::Over) return;
    phase_ = Phase::Over;
    const int other = 1 - leaver;
    out.push_back({-1, GameOverMessage(DartsServer::GameOverType::Abort, players_[other].userId)});
}

void DuelMatch::Tick(double now, std::vector<DuelMessage>& out) {
    if (phase_ != Phase::Running || now < turnEndsAt_) return;
    // Must come before EndTurn, which moves current_ to the other player. The next turn is timed
    // from now and not from the missed deadline, so a late Tick takes no time from the next
    // player.
    out.push_back({-1, NewStateMessage(DartsServer::GameState::TIME_UP, players_[current_].userId)});
    EndTurn(now, out);
}

}  // namespace SyncGameServer
