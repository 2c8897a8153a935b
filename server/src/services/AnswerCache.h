#pragma once
// Answers kept for calls that are asked far more often than what they show changes (the
// home screen's poll). An answer is kept with the data version it was read after (see
// Database::DataVersion) and given again only while the version is the same, so a kept
// answer is always the one a fresh computation would give. Safe for many threads at once.
#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace TournamentServer {

class AnswerCache {
public:
    // `capacity`: answers kept at most; a full part of the cache is emptied to make room.
    explicit AnswerCache(std::size_t capacity = 65536);

    // The answer kept under `key` when it was read after `version`, else none.
    std::optional<std::string> Find(const std::string& key, const std::string& version) const;
    void Store(const std::string& key, const std::string& version, std::string answer);

private:
    struct Kept {
        std::string version;
        std::string answer;
    };
    // Many HTTP workers poll at once: the answers are spread over shards with a lock each.
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<std::string, Kept> answers;
    };
    static constexpr std::size_t SHARDS = 32;
    Shard& ShardOf(const std::string& key) const;

    std::size_t perShard;
    mutable std::array<Shard, SHARDS> shards;
};

}  // namespace TournamentServer
