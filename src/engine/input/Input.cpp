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
                previous_ = down_ ? e.position : previous_;
                break;
            case Kind::Move: break;
            case Kind::Up:
                if (held_) up_ = true;
                held_ = false;
                break;
        }
        position_ = e.position;
    }
    queue_.clear();
    // A copy: a listener may remove itself.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(*this);
}

std::uint64_t Input::AddFrameListener(std::function<void(Input&)> listener) {
    listeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void Input::RemoveFrameListener(std::uint64_t id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace Engine
