/*
 * Keeps typed key-value pairs in one SQLite table, a row per key with a kind number that says how
 * to read the value. The constructor opens the file, sets its durability and creates the table, so
 * the other methods can count on all three. LoadAll reads the whole table, and Commit writes a set
 * of changes in one transaction. Failures to open, read or write are thrown as StorageError.
 */
#include "engine/platform/native/SqliteKeyValueBackend.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>

namespace Engine::Native {

namespace {
// These numbers are stored in the file's kind column, so changing one would make existing files
// read back with the wrong type.
enum Kind { KIND_INT = 0, KIND_FLOAT = 1, KIND_TEXT = 2 };

// Owns a prepared statement for one scope. When preparing fails SQLite leaves stmt null, so the
// throw from the constructor leaks nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw StorageError(std::string("key-value store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
};

// SQLite's allocation statistics take a process-wide lock on every allocation and nothing
// reads them; they can be switched off only before SQLite's first use, which is often this
// store's (a tournament server started in the same process wants them off too). Already
// started, SQLite refuses and keeps them: harmless.
void SwitchOffSqliteMemoryStatistics() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}
}  // namespace

SqliteKeyValueBackend::SqliteKeyValueBackend(const std::string& filePath) : path_(filePath) {
    std::error_code ec;
    const auto dir = std::filesystem::path(filePath).parent_path();
    // The error code is ignored on purpose: if the folder cannot be made, the open below fails and
    // reports it. A bare file name has no parent and skips this.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // Create the file ourselves so that it is never readable by other users.
    SwitchOffSqliteMemoryStatistics();
    // The umask belongs to the whole process, so it is put back right after the open. With 077,
    // SQLite's usual 0644 for a new file becomes 0600.
    const mode_t old = umask(077);
    const int rc = sqlite3_open_v2(filePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    umask(old);
    if (rc != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it carries the message and must still
        // be closed. It is null only when there was no memory for it.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open key-value store " + filePath + ": " + why);
    }
    // The umask affects new files only; this narrows a file that already existed.
    chmod(filePath.c_str(), 0600);
    try {
        // Set before the statements below, so that they too wait up to 2 seconds for another
        // connection's lock instead of failing at once.
        sqlite3_busy_timeout(db_, 2000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
        Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteKeyValueBackend::~SqliteKeyValueBackend() {
    if (db_) sqlite3_close(db_);
}

void SqliteKeyValueBackend::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied before the free, because the message belongs to SQLite.
        std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw StorageError("key-value store " + path_ + ": " + why);
    }
}

std::map<std::string, StoredValue> SqliteKeyValueBackend::LoadAll() {
    std::map<std::string, StoredValue> values_;
    Statement s(db_, "SELECT key, kind, value FROM kv");
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        switch (sqlite3_column_int(s.stmt, 1)) {
            case KIND_INT: values_[key] = static_cast<std::int64_t>(sqlite3_column_int64(s.stmt, 2)); break;
            case KIND_FLOAT: values_[key] = sqlite3_column_double(s.stmt, 2); break;
            // Text, and also a kind number not listed above. The bytes are counted after the text
            // is fetched, since fetching may convert the value and change its length.
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 2));
                const int n = sqlite3_column_bytes(s.stmt, 2);
                values_[key] = std::string(text ? text : "", static_cast<std::size_t>(n));
            }
        }
    }
    // The loop ends on the first result that is not a row. Unless that is SQLITE_DONE the map may
    // be incomplete, so it is dropped and the error thrown.
    if (rc != SQLITE_DONE) throw StorageError(std::string("key-value store: ") + sqlite3_errmsg(db_));
    return values_;
}

// Applies all changes or none. A key with a value is inserted or overwritten, a key with nullopt
// is deleted, and deleting an absent key is no error.
void SqliteKeyValueBackend::Commit(const std::map<std::string, std::optional<StoredValue>>& changes) {
    if (changes.empty()) return;
    // IMMEDIATE takes the write lock now, so waiting for another writer happens before any change
    // is made. It stands outside the try because a failed BEGIN leaves nothing to roll back.
    Exec("BEGIN IMMEDIATE");
    try {
        Statement put(db_, "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        Statement del(db_, "DELETE FROM kv WHERE key = ?1");
        for (const auto& [key, value] : changes) {
            sqlite3_stmt* s = value ? put.stmt : del.stmt;
            // Both statements are reused for many keys, and SQLite refuses new bindings on a
            // stepped statement until it is reset.
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (value) {
                if (auto* i = std::get_if<std::int64_t>(&*value)) {
                    sqlite3_bind_int(s, 2, KIND_INT);
                    sqlite3_bind_int64(s, 3, *i);
                } else if (auto* f = std::get_if<double>(&*value)) {
                    sqlite3_bind_int(s, 2, KIND_FLOAT);
                    sqlite3_bind_double(s, 3, *f);
                } else {
                    const auto& t = std::get<std::string>(*value);
                    sqlite3_bind_int(s, 2, KIND_TEXT);
                    sqlite3_bind_text(s, 3, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(s) != SQLITE_DONE) throw StorageError(std::string("key-value store: ") + sqlite3_errmsg(db_));
        }
        Exec("COMMIT");
    } catch (...) {
        // Unwinding has already finalised both statements. The rollback's own result is ignored so
        // that the caller gets the first error.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::string SqliteKeyValueBackend::Describe() const { return path_; }

}  // namespace Engine::Native
