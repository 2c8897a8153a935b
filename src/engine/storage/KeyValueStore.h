#pragma once
// The device's persistent key-value store: ints, floats and texts by key.
// Reads and writes work on memory; Save writes every change since the last
// save in one SQLite transaction and waits until it is on disk. A crash loses
// at most the unsaved changes and never leaves a half-written value.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>

struct sqlite3;

namespace Engine {

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KeyValueStore {
public:
    // Opens (or creates, mode 0600) the store at `filePath`; its folder is created.
    // Throws StorageError with the reason when the file cannot be used.
    explicit KeyValueStore(const std::string& filePath);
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

    // Writes the changes durably. Throws StorageError if the disk refuses them;
    // the changes then stay pending for the next Save.
    void Save();
    bool HasUnsavedChanges() const { return !dirty_.empty(); }
    const std::string& Path() const { return path_; }

private:
    using Value = std::variant<std::int64_t, double, std::string>;
    void Load();
    void Exec(const char* sql);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;  // keys set or deleted since the last save
};

}  // namespace Engine
