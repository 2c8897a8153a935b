/*
 * Serves reads from memory and writes back only what changed. The constructor loads every value
 * into values_; setters and deletions then alter that map and note the key in dirty_, and Save
 * turns the noted keys into one batch for the backend.
 */
#include "engine/storage/KeyValueStore.h"

#include <stdexcept>

namespace Engine {

KeyValueStore::KeyValueStore(std::unique_ptr<KeyValueBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) throw std::invalid_argument("KeyValueStore needs a backend");
    values_ = backend_->LoadAll();
}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void KeyValueStore::DeleteKey(const std::string& key) {
    // Deleting an absent key notes nothing, so it gives Save no work.
    if (values_.erase(key)) dirty_.insert(key);
}

void KeyValueStore::DeleteAll() {
    // The keys must be noted before clear, which forgets them.
    for (auto& [k, v] : values_) dirty_.insert(k);
    values_.clear();
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // The stored kind must match: after SetFloat(key, 3), GetInt returns def, not 3.
    if (auto* v = std::get_if<std::int64_t>(&it->second)) return static_cast<int>(*v);
    return def;
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<double>(&it->second)) return static_cast<float>(*v);
    return def;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return def;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    values_[key] = static_cast<std::int64_t>(value);
    // Noted even when the value is the same as before, so the next Save writes it again.
    dirty_.insert(key);
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
    values_[key] = static_cast<double>(value);
    dirty_.insert(key);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_.insert(key);
}

void KeyValueStore::Save() {
    if (dirty_.empty()) return;
    std::map<std::string, std::optional<StoredValue>> changes;
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        // A noted key missing from values_ was deleted and goes out as nullopt. Setting a to 1 and
        // then 2 and deleting an existing b yields two entries: a with 2, and b with nullopt.
        changes[key] = it == values_.end() ? std::nullopt : std::optional<StoredValue>(it->second);
    }
    backend_->Commit(changes);  // throws with nothing written: the changes stay pending
    dirty_.clear();
}

std::string KeyValueStore::Describe() const { return backend_->Describe(); }

}  // namespace Engine
