#pragma once
// The main-thread scheduler: one-shot timers, intervals, per-frame and
// fixed-step streams, all driven by the runtime's frame loop, plus a
// thread-safe queue for work posted from other threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/rx/Observable.h"
#include "engine/time/Clock.h"

namespace Engine::Rx {

class Scheduler {
public:
    // `clock` is borrowed and must outlive the scheduler (both belong to one runtime).
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One value after `seconds` of game time (scaled), then completion.
    Observable<Unit> Timer(float seconds);
    // Like Timer, but counts real time, so it runs while the game is paused.
    Observable<Unit> TimerUnscaled(float seconds);
    // 0, 1, 2, ... every `period` seconds of game time. Everything here but Post: main thread only.
    Observable<std::int64_t> Interval(float period);
    // The frame number once per frame, after the components' updates.
    Observable<std::uint64_t> EveryUpdate();
    // The step number once per fixed step of FIXED_DELTA_TIME game seconds.
    Observable<std::uint64_t> EveryFixedUpdate();

    // A routine called once per frame, from the frame after it was started, with
    // the frame's scaled delta in seconds; it ends when it returns false or is disposed.
    Subscription RunEveryFrame(std::function<bool(float dt)> step);

    // Thread-safe: `work` runs on the main thread at the start of the next frame.
    void Post(std::function<void()> work);

    // Driven by the runtime.
    void RunPosted();
    void RunFixedStep();
    void RunFrame();

    std::size_t ActiveRoutines() const { return frame_.size() + adding_.size(); }
    const Clock& GetClock() const { return clock_; }

private:
    // One value once the clock at `clockTime` (a field of clock_, borrowed) has advanced `seconds`.
    Observable<Unit> OneShot(const double* clockTime, float seconds);

    struct Routine {
        std::shared_ptr<SubscriptionToken> token;
        std::function<bool(float)> step;
        std::uint64_t startFrame;
    };

    const Clock& clock_;
    std::vector<Routine> frame_;
    std::vector<Routine> adding_;
    bool running_ = false;

    std::vector<std::shared_ptr<Sink<std::uint64_t>>> fixed_;
    std::uint64_t fixedSteps_ = 0;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

// The scheduler of the runtime that is running now.
Scheduler& MainThread();

}  // namespace Engine::Rx
