#pragma once
// One finger (the mouse acts as the finger) and the keyboard. Events arrive
// between frames; at the start of a frame they are folded into this frame's
// state, so a touch can begin and end within one frame (down and up both
// true, held false). Key presses and typed text stay in the order they came,
// for this frame only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace Engine {

class Input {
public:
    // Screen pixels, origin at the bottom-left, y up.
    void QueueDown(glm::vec2 position) { queue_.push_back({Kind::Down, position}); }
    void QueueMove(glm::vec2 position) { queue_.push_back({Kind::Move, position}); }
    void QueueUp(glm::vec2 position) { queue_.push_back({Kind::Up, position}); }
    // `repeat`: sent again by a key held down.
    void QueueKey(Key key, bool repeat = false);
    // UTF-8 as typed; empty text is dropped.
    void QueueText(std::string text);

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

    // A touch taken by the user interface (it went down on a widget) stays
    // claimed until it is lifted; the game's own pointer use skips it.
    void ClaimPointer() { claimed_ = true; }
    bool PointerClaimed() const { return claimed_; }

    // This frame's key presses and typed text, in the order they came. Whoever
    // acts on one marks it consumed, so a later reader in the frame leaves it.
    std::vector<KeyEvent>& KeyEvents() { return keys_; }
    const std::vector<KeyEvent>& KeyEvents() const { return keys_; }
    // A first press (not a repeat) of `key` this frame that nobody consumed.
    bool KeyPressed(Key key) const;
    // The same, marked consumed; false when there is none.
    bool ConsumeKeyPress(Key key);

    // Listeners run at the end of BeginFrame, before any component update,
    // so the interface sees (and may claim) a touch before the game does.
    // Main thread; the returned id removes the listener.
    std::uint64_t AddFrameListener(std::function<void(Input&)> listener);
    void RemoveFrameListener(std::uint64_t id);

private:
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        glm::vec2 position;
    };
    std::vector<Event> queue_;
    std::vector<KeyEvent> keyQueue_, keys_;
    bool down_ = false;
    bool up_ = false;
    bool held_ = false;
    glm::vec2 position_{0.0f};
    glm::vec2 previous_{0.0f};
    bool claimed_ = false;
    std::vector<std::pair<std::uint64_t, std::function<void(Input&)>>> listeners_;
    std::uint64_t nextListener_ = 0;
};

}  // namespace Engine
