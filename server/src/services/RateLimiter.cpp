#include "server/src/services/RateLimiter.h"

#include <algorithm>

namespace TournamentServer {
namespace {
// Beyond this many addresses the buckets that have refilled are dropped, so a stream of
// made-up addresses cannot grow the table without end.
constexpr std::size_t PRUNE_ABOVE = 4096;
}  // namespace

RateLimiter::RateLimiter(int perMinute, int burstSize)
    : perMs(std::max(1, perMinute) / 60000.0), burst(std::max(1, burstSize)) {}

bool RateLimiter::TryTake(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex);
    if (buckets.size() > PRUNE_ABOVE) ForgetFullBuckets(nowMs);
    auto [it, fresh] = buckets.try_emplace(key, Bucket{burst, nowMs});
    Bucket& b = it->second;
    if (!fresh && nowMs > b.updatedMs) {
        b.tokens = std::min(burst, b.tokens + static_cast<double>(nowMs - b.updatedMs) * perMs);
        b.updatedMs = nowMs;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void RateLimiter::ForgetFullBuckets(std::int64_t nowMs) {
    for (auto it = buckets.begin(); it != buckets.end();) {
        double refilled = it->second.tokens + static_cast<double>(nowMs - it->second.updatedMs) * perMs;
        it = refilled >= burst ? buckets.erase(it) : std::next(it);
    }
}

}  // namespace TournamentServer
