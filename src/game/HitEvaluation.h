#pragma once
// Scoring a resting dart, apart from anything shown or heard: the field it
// stands in follows from its offset to the board centre and the board's ring
// radii alone. The board and the match controller both score through here.
#include <glm/glm.hpp>

#include "game/HitInfo.h"

namespace Darts {

// The rings of a board, as distances from its centre in the board plane, in
// world units; they must grow in the order listed (radiusBullseye.x first).
struct BoardGeometry {
    glm::vec2 radiusBullseye{0.0f};  // x: bullseye, y: outer bull
    glm::vec2 radius3{0.0f};         // triple ring: inner, outer
    glm::vec2 radius2{0.0f};         // double ring: inner, outer (the edge of the scoring area)
    float boardRadius = 0;           // the whole board with its number ring, for the outside-board test
};

// Whether a point at viewport coordinates `viewport` (0..1 across the visible
// screen) has left the screen by more than 5 %.
bool IsOutsideScreen(const glm::vec2& viewport);

// The hit of a dart resting `offset` world units from the board centre (only x
// and y count). A dart that left the screen is never also outside the board.
BoardHitInfo EvaluateHit(const glm::vec3& offset, bool outsideScreen, const BoardGeometry& board);

}  // namespace Darts
