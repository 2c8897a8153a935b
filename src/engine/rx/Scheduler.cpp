/*
 * Turns the runtime's frame and fixed-step calls into streams. Timers, intervals and EveryUpdate
 * each register a routine through RunEveryFrame, which RunFrame steps and removes once its token
 * is closed; fixed-step sinks sit in fixed_ and are fed by RunFixedStep. The clock is only read
 * here, so it has to be advanced before each RunFrame for new routines to start.
 */
#include "engine/rx/Scheduler.h"

#include <algorithm>

namespace Engine::Rx {

namespace {
// Timers compare accumulated frame times; a 60 fps frame does not sum to whole seconds exactly.
constexpr double TIME_EPSILON = 1e-6;
}  // namespace

Subscription Scheduler::RunEveryFrame(std::function<bool(float)> step) {
    auto token = std::make_shared<SubscriptionToken>();
    adding_.push_back({token, std::move(step), clock_.frameCount});
    return Subscription(token);
}

Observable<Unit> Scheduler::OneShot(const double* clockTime, float seconds) {
    return Observable<Unit>([this, clockTime, seconds](const std::shared_ptr<Sink<Unit>>& sink) {
        // Counted from subscription: one Timer(2) stream subscribed at 1.0 s and at 4.0 s fires at
        // 3.0 s and 6.0 s.
        const double due = *clockTime + seconds;
        auto routine = RunEveryFrame([sink, due, clockTime](float) {
            if (sink->IsClosed()) return false;
            if (*clockTime + TIME_EPSILON < due) return true;
            sink->Next(Unit{});
            sink->Complete();
            return false;
        });
        // The sink has to own the routine, as a Subscription disposes itself when it goes out of
        // scope. It is wrapped in a shared_ptr because std::function needs a copyable callable.
        sink->OnClose([r = std::make_shared<Subscription>(std::move(routine))] { r->Dispose(); });
    });
}

Observable<Unit> Scheduler::Timer(float seconds) { return OneShot(&clock_.time, seconds); }

Observable<Unit> Scheduler::TimerUnscaled(float seconds) { return OneShot(&clock_.unscaledTime, seconds); }

Observable<std::int64_t> Scheduler::Interval(float period) {
    return Observable<std::int64_t>([this, period](const std::shared_ptr<Sink<std::int64_t>>& sink) {
        const Clock* clock = &clock_;
        auto next = std::make_shared<double>(clock_.time + period);
        auto count = std::make_shared<std::int64_t>(0);
        auto routine = RunEveryFrame([sink, next, count, clock, period](float) {
            if (sink->IsClosed()) return false;
            // A long frame may owe several ticks; deliver each, as the count is part of the value.
            while (!sink->IsClosed() && clock->time + TIME_EPSILON >= *next) {
                // With a period of 0.5 and next at 1.0, a frame ending at 2.1 delivers three
                // ticks, for 1.0, 1.5 and 2.0. Stepping from the due time keeps late frames from
                // shifting later ticks, and the 1e-3 fallback lets the loop end when the period is
                // not positive.
                sink->Next((*count)++);
                *next += period > 0 ? period : 1e-3;
            }
            return !sink->IsClosed();
        });
        sink->OnClose([r = std::make_shared<Subscription>(std::move(routine))] { r->Dispose(); });
    });
}

Observable<std::uint64_t> Scheduler::EveryUpdate() {
    return Observable<std::uint64_t>([this](const std::shared_ptr<Sink<std::uint64_t>>& sink) {
        const Clock* clock = &clock_;
        auto routine = RunEveryFrame([sink, clock](float) {
            if (sink->IsClosed()) return false;
            sink->Next(clock->frameCount);
            return !sink->IsClosed();
        });
        sink->OnClose([r = std::make_shared<Subscription>(std::move(routine))] { r->Dispose(); });
    });
}

Observable<std::uint64_t> Scheduler::EveryFixedUpdate() {
    return Observable<std::uint64_t>([this](const std::shared_ptr<Sink<std::uint64_t>>& sink) {
        fixed_.push_back(sink);
    });
}

void Scheduler::Post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Scheduler::RunPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex_);
        // Taken out under the lock but run without it, so work may call Post itself; what it adds
        // waits for the next RunPosted.
        work.swap(posted_);
    }
    for (auto& w : work) w();
}

void Scheduler::RunFixedStep() {
    ++fixedSteps_;
    std::erase_if(fixed_, [](const auto& s) { return s->IsClosed(); });
    // A handler may subscribe and grow fixed_ during the loop; the new sink hears its first step
    // next time.
    auto snapshot = fixed_;
    for (auto& s : snapshot) s->Next(fixedSteps_);
}

void Scheduler::RunFrame() {
    if (running_) return;
    running_ = true;
    // Routines started during this frame begin on the next one.
    for (auto& r : adding_) frame_.push_back(std::move(r));
    adding_.clear();
    const float dt = clock_.deltaTime;
    const std::uint64_t frame = clock_.frameCount;
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        Routine& r = frame_[i];
        // A routine started in frame 7 before RunFrame is already in frame_, but its startFrame
        // holds it back until frame 8.
        if (r.token->closed || r.startFrame >= frame) continue;
        // A step may start routines (they go to adding_) but never resizes frame_.
        if (!r.step(dt)) r.token->Close();
    }
    std::erase_if(frame_, [](const Routine& r) { return r.token->closed; });
    running_ = false;
}

}  // namespace Engine::Rx
