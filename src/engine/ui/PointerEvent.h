#pragma once
// One pointer event as widgets receive it.
#include <glm/glm.hpp>

namespace Engine::Ui {

struct PointerEvent {
    glm::vec2 position{0};       // screen pixels, origin bottom-left
    glm::vec2 pressPosition{0};  // where the touch went down, screen pixels
    glm::vec2 delta{0};          // movement since the last event, canvas units
    float canvasScale = 1;       // screen pixels per canvas unit
};

}  // namespace Engine::Ui
