#include "server/src/services/AnswerCache.h"

#include <algorithm>
#include <functional>

namespace TournamentServer {

AnswerCache::AnswerCache(std::size_t capacity) : perShard(std::max<std::size_t>(1, capacity / SHARDS)) {}

AnswerCache::Shard& AnswerCache::ShardOf(const std::string& key) const {
    return shards[std::hash<std::string>{}(key) % SHARDS];
}

std::optional<std::string> AnswerCache::Find(const std::string& key, const std::string& version) const {
    Shard& s = ShardOf(key);
    std::lock_guard lock(s.mutex);
    auto it = s.answers.find(key);
    if (it == s.answers.end() || it->second.version != version) return std::nullopt;
    return it->second.answer;
}

void AnswerCache::Store(const std::string& key, const std::string& version, std::string answer) {
    Shard& s = ShardOf(key);
    std::lock_guard lock(s.mutex);
    auto it = s.answers.find(key);
    if (it != s.answers.end()) {
        it->second = {version, std::move(answer)};
        return;
    }
    // A full shard starts over: every answer in it is one read away, and most are stale
    // after the next write anyway.
    if (s.answers.size() >= perShard) s.answers.clear();
    s.answers.emplace(key, Kept{version, std::move(answer)});
}

}  // namespace TournamentServer
