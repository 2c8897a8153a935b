#pragma once
// An axis-aligned rectangle: its lower-left corner and its size. The unit is
// the user's: screen and UI code use pixels with the origin at the bottom-left.
#include <glm/glm.hpp>

namespace Engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    glm::vec2 TopLeft() const { return {x, y + height}; }
    glm::vec2 BottomRight() const { return {x + width, y}; }
    bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace Engine
