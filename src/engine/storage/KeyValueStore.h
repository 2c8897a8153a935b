#pragma once
// The device's persistent key-value store: ints, floats and texts by key.
// Reads and writes work on memory; Save hands every change since the last
// save to the platform's backend in one transaction and waits until it is
// stored. A crash loses at most the unsaved changes and never leaves a
// half-written value.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/platform/KeyValueBackend.h"

namespace Engine {

class KeyValueStore {
public:
    // Reads every value from `backend` (owned from here on). Throws StorageError
    // with the reason when the backend cannot be read.
    explicit KeyValueStore(std::unique_ptr<KeyValueBackend> backend);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // A key holding another kind reads as `def`, as it would on the phone.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Writes the changes durably. Throws StorageError if the backend refuses them;
    // the changes then stay pending for the next Save.
    void Save();
    bool HasUnsavedChanges() const { return !dirty_.empty(); }
    // Where the values live, for messages.
    std::string Describe() const;

private:
    std::unique_ptr<KeyValueBackend> backend_;
    std::map<std::string, StoredValue> values_;
    std::set<std::string> dirty_;  // keys set or deleted since the last save
};

}  // namespace Engine
