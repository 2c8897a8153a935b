#pragma once
// The rules of one real-time duel: two players take turns of three darts for a
// number of rounds; every dart scores its field; the higher total wins. The
// match only decides; the hub sends what it says to the players' connections.
// Times are seconds of the hub's clock.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "realtime/PacketFactory.h"
#include "server/sync/DuelBoard.h"

namespace SyncGameServer {

struct DuelRules {
    int rounds = 3;            // turns per player
    float turnSeconds = 30;    // a turn not finished by then ends with its darts missed
};

// A message for one player (index 0 or 1) or for both (-1).
struct DuelMessage {
    int to = -1;
    Servers::Bytes bytes;
};

class DuelMatch {
public:
    static constexpr int DARTS_PER_TURN = 3;
    enum class Phase { Waiting, Running, Over };

    DuelMatch(std::string matchId, DuelRules rules) : matchId_(std::move(matchId)), rules_(rules) {}

    // Seats a player; the index, or -1 when both seats are taken by others.
    int Seat(std::int64_t userId);
    int IndexOf(std::int64_t userId) const;
    int Seated() const;
    void SetOnline(int index, bool online) { players_[index].online = online; }
    bool IsOnline(int index) const { return players_[index].online; }
    void Unseat(int index) { players_[index] = Player{}; }

    // The greeting of player `index` once both are seated.
    Servers::Bytes MatchSuccessFor(int index) const;
    void Ready(int index, double now, std::vector<DuelMessage>& out);
    void Input(int index, const DartsServer::PlayerUpdatePacket& update, double now, std::vector<DuelMessage>& out);
    // Ends the match for a player who quit or stayed away: the other one wins.
    void Abort(int leaver, std::vector<DuelMessage>& out);
    void Tick(double now, std::vector<DuelMessage>& out);

    Phase GetPhase() const { return phase_; }
    const std::string& MatchId() const { return matchId_; }
    Servers::Bytes StateMessage(double now) const;
    int CurrentPlayer() const { return current_; }

private:
    struct Player {
        std::int64_t userId = 0;
        bool online = false;
        bool ready = false;
        int score = 0;
        int turns = 0;
        std::array<DartsServer::Throw, DARTS_PER_TURN> throws{};
        std::array<DartsServer::Dart, DARTS_PER_TURN> darts{};
    };

    void StartTurn(int index, double now);
    void EndTurn(double now, std::vector<DuelMessage>& out);
    void Finish(std::vector<DuelMessage>& out);
    Servers::Bytes NewStateMessage(DartsServer::GameState state, std::int64_t playerId) const;
    Servers::Bytes GameOverMessage(DartsServer::GameOverType type, std::int64_t winnerId) const;

    std::string matchId_;
    DuelRules rules_;
    std::array<Player, 2> players_{};
    Phase phase_ = Phase::Waiting;
    int current_ = 0;
    int dart_ = 0;  // the current player's next dart, 0..2
    int round_ = 1;
    double startedAt_ = 0;
    double turnEndsAt_ = 0;
};

}  // namespace SyncGameServer
