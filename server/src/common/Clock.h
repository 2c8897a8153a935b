#pragma once
// Every time the server reasons about (expiry, bot joins, league seasons, ad caps,
// sandbox code ages) comes from a Clock, so tests drive time instead of sleeping.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace TournamentServer {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t NowMs() const = 0;
    std::int64_t NowSeconds() const { return NowMs() / 1000; }
};

class SystemClock final : public Clock {
public:
    std::int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// A clock that only moves when told to; safe to read from the server's worker threads.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 1'700'000'000'000) : now(startMs) {}
    std::int64_t NowMs() const override { return now.load(); }
    void SetMs(std::int64_t ms) { now.store(ms); }
    void AdvanceSeconds(std::int64_t seconds) { now.fetch_add(seconds * 1000); }

private:
    std::atomic<std::int64_t> now;
};

}  // namespace TournamentServer
