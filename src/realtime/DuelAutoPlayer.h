#pragma once
// A bot that plays one side of a real-time duel over a link: it says it is
// ready once seated, and on each of its turns throws three darts at a chosen
// field, one after the other as the server scores them.
#include <cstdint>
#include <optional>
#include <random>

#include <glm/vec2.hpp>

#include "realtime/MessageReader.h"

namespace Servers {

class SyncServerController;

struct DuelOutcome {
    DartsServer::GameOverType type = DartsServer::GameOverType::Success;
    std::int64_t winnerId = 0;  // 0: a draw
    int playedRounds = 0;
    int scores[2] = {0, 0};     // by seat
};

class DuelAutoPlayer {
public:
    static constexpr float RELEASE_Z = -2.4f;       // where darts are let go, world units
    static constexpr float FORWARD_SPEED = 12.0f;   // world units per second towards the board
    static constexpr float MAX_SCATTER = 0.1f;      // world units of aim scatter at accuracy 0

    // `link` is borrowed and must outlive the player. `accuracy` 0..1 (1: every dart on its aim).
    DuelAutoPlayer(SyncServerController& link, std::int64_t userId, std::uint32_t seed, float accuracy);

    // Called on the main thread for every message the link received.
    void OnMessage(const ReceivedMessage& message);

    int Seat() const { return seat; }
    int DartsThrown() const { return thrown; }
    const std::optional<DuelOutcome>& Outcome() const { return outcome; }

private:
    void ThrowNext();

    SyncServerController& link;
    std::int64_t userId;
    std::mt19937 random;
    float accuracy;
    int seat = -1;
    bool onTurn = false;
    int sentThisTurn = 0;
    int thrown = 0;
    std::optional<DuelOutcome> outcome;
};

}  // namespace Servers
