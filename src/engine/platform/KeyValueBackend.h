#pragma once
// Where the key-value store keeps its values between runs: an SQLite file on
// desktops and phones, IndexedDB in a browser, memory in headless runs.
// KeyValueStore holds the values in memory and hands over its changes here.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace Engine {

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using StoredValue = std::variant<std::int64_t, double, std::string>;

// Main thread only.
class KeyValueBackend {
public:
    virtual ~KeyValueBackend() = default;
    // Every stored value. Throws StorageError when the storage cannot be read.
    virtual std::map<std::string, StoredValue> LoadAll() = 0;
    // Writes `changes` (a value, or nullopt for a deleted key) all or nothing,
    // durably. Throws StorageError, having written none of them, on failure.
    virtual void Commit(const std::map<std::string, std::optional<StoredValue>>& changes) = 0;
    // Where the values live, for messages ("/home/x/.local/share/.../prefs.sqlite").
    virtual std::string Describe() const = 0;
};

// Values that last as long as the backend object: headless runs and tests.
class MemoryKeyValueBackend : public KeyValueBackend {
public:
    std::map<std::string, StoredValue> LoadAll() override { return values_; }
    void Commit(const std::map<std::string, std::optional<StoredValue>>& changes) override {
        for (const auto& [key, value] : changes) {
            if (value) values_[key] = *value;
            else values_.erase(key);
        }
    }
    std::string Describe() const override { return "memory"; }

private:
    std::map<std::string, StoredValue> values_;
};

}  // namespace Engine
