/*
 * Keeps a flag under a mutex and wakes all waiting threads when it is set.
 */
#include "realtime/ManualResetEvent.h"

namespace Servers {

void ManualResetEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

void ManualResetEvent::Wait() {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wake-ups and an event that was set earlier.
    changed_.wait(lock, [this] { return set_; });
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

}  // namespace Servers
