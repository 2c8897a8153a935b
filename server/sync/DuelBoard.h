#pragma once
// Scores a landing point on the board of a real-time duel. The board lies at
// z = 0 centred on the origin; radii in world units, the same as the game's board.
#include <cstdint>

#include <glm/vec2.hpp>

#include "realtime/DartsServer_generated.h"

namespace SyncGameServer {

struct DuelHit {
    std::int16_t number = -1;  // segment index 0..19, 25 outer bull, 50 bullseye, -1 off the board
    DartsServer::Target target = DartsServer::Target::NONE;
    std::int16_t score = 0;
    float bullDistance = 0;  // world units from the centre
};

struct DuelBoardRadii {
    float bullseye = 0.00635f;
    float outerBull = 0.0159f;
    float tripleInner = 0.099f, tripleOuter = 0.107f;
    float doubleInner = 0.162f, doubleOuter = 0.170f;
};

DuelHit ScoreLanding(const glm::vec2& point, const DuelBoardRadii& radii = {});

}  // namespace SyncGameServer
