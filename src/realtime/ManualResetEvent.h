#pragma once
// An event that stays set until reset: the link's send thread sleeps on it
// and every queued message sets it.
#include <condition_variable>
#include <mutex>

namespace Servers {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}

    void Set();
    void Reset();
    // Blocks the calling thread until the event is set.
    void Wait();
    bool IsSet() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_;
};

}  // namespace Servers
