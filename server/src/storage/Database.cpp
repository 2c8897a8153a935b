#include "server/src/storage/Database.h"

#include <sqlite3.h>

#include "server/src/storage/Schema.h"

namespace TournamentServer {
namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

void Check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK) Fail(db, what);
}

}  // namespace

Query::~Query() {
    if (stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
}

Query& Query::Bind(int index, std::int64_t value) {
    Check(db, sqlite3_bind_int64(stmt, index, value), "bind");
    return *this;
}
Query& Query::Bind(int index, double value) {
    Check(db, sqlite3_bind_double(stmt, index, value), "bind");
    return *this;
}
Query& Query::Bind(int index, std::string_view value) {
    Check(db, sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
          "bind");
    return *this;
}
Query& Query::Bind(int index, Null) {
    Check(db, sqlite3_bind_null(stmt, index), "bind");
    return *this;
}

bool Query::Next() {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db, "step");
}

void Query::Run() {
    while (Next()) {
    }
}

std::int64_t Query::Int(int col) const { return sqlite3_column_int64(stmt, col); }
double Query::Real(int col) const { return sqlite3_column_double(stmt, col); }
std::string Query::Text(int col) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}
bool Query::IsNull(int col) const { return sqlite3_column_type(stmt, col) == SQLITE_NULL; }
std::optional<std::int64_t> Query::OptInt(int col) const {
    if (IsNull(col)) return std::nullopt;
    return Int(col);
}
std::optional<std::string> Query::OptText(int col) const {
    if (IsNull(col)) return std::nullopt;
    return Text(col);
}

Connection::Connection(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
}

Connection::~Connection() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(db);
}

sqlite3_stmt* Connection::Prepare(std::string_view sql) {
    std::string key(sql);
    auto it = statements.find(key);
    if (it != statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                nullptr);
    if (rc != SQLITE_OK) Fail(db, "prepare [" + key + "]");
    statements.emplace(std::move(key), stmt);
    return stmt;
}

void Connection::Exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DatabaseError("exec failed: " + msg);
    }
}

std::int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(db); }
int Connection::Changes() const { return sqlite3_changes(db); }

Database::Database(std::string p) : path(std::move(p)) {
    auto first = Open();
    std::lock_guard lock(writeMutex);
    Schema::Migrate(*first);
    idle.push_back(std::move(first));
}

Database::~Database() = default;

std::unique_ptr<Connection> Database::Open() { return std::make_unique<Connection>(path); }

Database::Lease Database::Acquire() {
    {
        std::lock_guard lock(poolMutex);
        if (!idle.empty()) {
            auto c = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(c));
        }
    }
    return Lease(*this, Open());
}

Database::Lease::~Lease() {
    if (!conn) return;
    std::lock_guard lock(owner->poolMutex);
    owner->idle.push_back(std::move(conn));
}

Database::Transaction::~Transaction() {
    if (done) return;
    try {
        c.Exec("ROLLBACK");
    } catch (...) {
        // The transaction is gone already (SQLite rolls back on some errors by itself).
    }
}

int Database::SchemaVersion() {
    auto c = Acquire();
    auto q = c->Sql("PRAGMA user_version");
    return q.Next() ? static_cast<int>(q.Int(0)) : 0;
}

}  // namespace TournamentServer
