#pragma once
// The key-value store's values in one SQLite file (WAL, synchronous commits,
// mode 0600 in a folder it creates).
#include <string>

#include "engine/platform/KeyValueBackend.h"

struct sqlite3;

namespace Engine::Native {

class SqliteKeyValueBackend : public KeyValueBackend {
public:
    // Opens or creates the file; throws StorageError with the reason when it cannot be used.
    explicit SqliteKeyValueBackend(const std::string& filePath);
    ~SqliteKeyValueBackend() override;
    SqliteKeyValueBackend(const SqliteKeyValueBackend&) = delete;
    SqliteKeyValueBackend& operator=(const SqliteKeyValueBackend&) = delete;

    std::map<std::string, StoredValue> LoadAll() override;
    void Commit(const std::map<std::string, std::optional<StoredValue>>& changes) override;
    std::string Describe() const override;

private:
    void Exec(const char* sql);

    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace Engine::Native
