/*
 * Folds the events queued since the last frame into one frame's touch state and key list. The
 * Queue calls only append; BeginFrame replays the pointer events in order, takes over the keys and
 * runs the listeners last, so they see the finished state. The down and up flags are reset each
 * frame, while held carries over.
 */
#include "engine/input/Input.h"

namespace Engine {

void Input::BeginFrame() {
    // A claim lasts until the frame after the touch ended.
    if (!held_) claimed_ = false;
    down_ = false;
    up_ = false;
    previous_ = position_;
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                if (!held_) down_ = true;
                held_ = true;
                // The delta is measured from the press, not from where the last touch ended: after
                // a touch at x 100, a press at 400 and a move to 410 give 10.
                previous_ = down_ ? e.position : previous_;
                break;
            case Kind::Move: break;
            case Kind::Up:
                // An Up with no touch held sets no flag, though its position is still taken.
                if (held_) up_ = true;
                held_ = false;
                break;
        }
        position_ = e.position;
    }
    queue_.clear();
    // The swap also puts last frame's keys into the queue, where the clear drops them, read or
    // not.
    keys_.swap(keyQueue_);
    keyQueue_.clear();
    // A copy: a listener may remove itself.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(*this);
}

void Input::QueueKey(Key key, bool repeat) {
    KeyEvent e;
    e.key = key;
    e.repeat = repeat;
    keyQueue_.push_back(std::move(e));
}

void Input::QueueText(std::string text) {
    if (text.empty()) return;
    KeyEvent e;
    e.kind = KeyEvent::Kind::TEXT;
    e.text = std::move(text);
    keyQueue_.push_back(std::move(e));
}

namespace {
bool IsFreshPress(const KeyEvent& e, Key key) {
    return e.kind == KeyEvent::Kind::PRESS && e.key == key && !e.repeat && !e.consumed;
}
}  // namespace

bool Input::KeyPressed(Key key) const {
    for (const KeyEvent& e : keys_)
        if (IsFreshPress(e, key)) return true;
    return false;
}

bool Input::ConsumeKeyPress(Key key) {
    for (KeyEvent& e : keys_)
        if (IsFreshPress(e, key)) {
            e.consumed = true;
            return true;
        }
    return false;
}

std::uint64_t Input::AddFrameListener(std::function<void(Input&)> listener) {
    listeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void Input::RemoveFrameListener(std::uint64_t id) {
    // A removal made by a listener takes effect next frame, as BeginFrame walks a copy.
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace Engine
