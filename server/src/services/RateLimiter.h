#pragma once
// Holds back callers that try too often: each key (a client address) has a bucket of
// `burst` tries that refills evenly at `perMinute`. Thread-safe.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace TournamentServer {

class RateLimiter {
public:
    RateLimiter(int perMinute, int burst);

    // Takes one try for `key` at `nowMs` (milliseconds of the service clock); false when the
    // bucket is empty, and then nothing is taken.
    bool TryTake(const std::string& key, std::int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        std::int64_t updatedMs;
    };
    void ForgetFullBuckets(std::int64_t nowMs);

    const double perMs;
    const double burst;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};

}  // namespace TournamentServer
