#pragma once
// One dart come to rest, as the match tells it to whatever shows or sounds it.
#include <glm/glm.hpp>

#include "game/HitInfo.h"

namespace Darts {

struct DartLanding {
    BoardHitInfo hit;              // with the rule bonus earned filled in
    glm::vec3 position{0.0f};      // world point where the dart rests
    bool ruled = false;            // a Bonus Attack dart; false for a real-time throw, which has no rules
    bool ruleMet = false;
    int ruleStep = -1;             // 0..2, the dart's place in its round
    bool completesPerfectRound = false;
};

}  // namespace Darts
