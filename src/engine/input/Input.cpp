#include "engine/input/Input.h"

namespace Engine {

void Input::BeginFrame() {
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
}

}  // namespace Engine
