#pragma once
// A first-in first-out queue shared by the link's threads: every operation
// holds the queue's lock for its whole duration.
#include <deque>
#include <mutex>
#include <vector>

namespace Servers {

template <class T>
class SafeQueue {
public:
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    void Enqueue(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    // False, and `item` reset to T{}, when the queue is empty.
    bool TryDequeue(T& item) {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
            item = T{};
            return false;
        }
        item = std::move(items_.front());
        items_.pop_front();
        return true;
    }
    // Everything queued, oldest first, taken under one lock; false when there was nothing.
    bool TryDequeueAll(std::vector<T>& items) {
        std::lock_guard lock(mutex_);
        items.assign(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
        items_.clear();
        return !items.empty();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace Servers
