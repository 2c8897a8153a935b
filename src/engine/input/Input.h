#pragma once
// One finger (the mouse acts as the finger). Events arrive between frames;
// at the start of a frame they are folded into this frame's state, so a touch
// can begin and end within one frame (down and up both true, held false).
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

class Input {
public:
    // Screen pixels, origin at the bottom-left, y up.
    void QueueDown(glm::vec2 position) { queue_.push_back({Kind::Down, position}); }
    void QueueMove(glm::vec2 position) { queue_.push_back({Kind::Move, position}); }
    void QueueUp(glm::vec2 position) { queue_.push_back({Kind::Up, position}); }

    // Called by the runtime at the start of each frame.
    void BeginFrame();

    // This frame's state; positions in screen pixels, origin bottom-left.
    bool PointerDown() const { return down_; }
    bool PointerUp() const { return up_; }
    bool PointerHeld() const { return held_; }
    // True while held or released this frame: a touch exists this frame.
    bool HasTouch() const { return held_ || down_ || up_; }
    glm::vec2 PointerPosition() const { return position_; }
    glm::vec2 PointerDelta() const { return position_ - previous_; }

private:
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        glm::vec2 position;
    };
    std::vector<Event> queue_;
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 previous_{0.0f};
};

}  // namespace Engine
