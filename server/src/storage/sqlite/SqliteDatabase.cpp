#include "server/src/storage/sqlite/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "log/Log.h"
#include "server/src/storage/sqlite/SqliteSchema.h"

namespace TournamentServer {
namespace {

// The most writes one commit carries; more waiting ones go into the next group.
constexpr std::size_t MAX_GROUP = 512;
// WAL length (pages) past which the checkpoint thread copies it back into the database.
constexpr int CHECKPOINT_PAGES = 1000;

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

void Check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK) Fail(db, what);
}

// SQLite's memory statistics take a process-wide mutex on every allocation; under load
// that lock costs more than the queries. It can only be switched off before SQLite starts.
void ConfigureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Refused once SQLite has started; with the statistics already off (the game's own
        // store switches them off too) nothing has been counted.
        if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK && sqlite3_memory_used() > 0)
            Logging::Write(Logging::Level::Warning, "SQLite was started before the server: its memory statistics stay on");
    });
}

// SQLite creates the file with the process umask; accounts and purchases are the server
// user's alone, so the file (and the -wal and -shm files SQLite makes like it) is 0600.
void CreatePrivate(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw DatabaseError("cannot create database " + path);
    ::close(fd);
}

}  // namespace

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt); }

void SqliteStatement::BindInt(int index, std::int64_t value) {
    Check(db, sqlite3_bind_int64(stmt, index, value), "bind");
}
void SqliteStatement::BindReal(int index, double value) { Check(db, sqlite3_bind_double(stmt, index, value), "bind"); }
void SqliteStatement::BindText(int index, std::string_view value) {
    Check(db, sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
          "bind");
}
void SqliteStatement::BindNull(int index) { Check(db, sqlite3_bind_null(stmt, index), "bind"); }

bool SqliteStatement::Step() {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if (rc == SQLITE_BUSY) throw ConflictError(std::string("step: ") + sqlite3_errmsg(db));
    Fail(db, "step");
}

std::int64_t SqliteStatement::Int(int col) const { return sqlite3_column_int64(stmt, col); }
double SqliteStatement::Real(int col) const { return sqlite3_column_double(stmt, col); }
std::string SqliteStatement::Text(int col) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}
bool SqliteStatement::IsNull(int col) const { return sqlite3_column_type(stmt, col) == SQLITE_NULL; }
void SqliteStatement::Reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

SqliteConnection::SqliteConnection(const std::string& path, Role role) {
    ConfigureSqliteOnce();
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw DatabaseError("cannot open database " + path + ": " + msg);
    }
    // Another server process starting on the same file may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 10000);
    // Switching a new file to WAL needs it alone for a moment, and SQLite does not wait for
    // that by itself: a server starting beside another one tries again.
    for (int attempt = 0;; ++attempt) {
        int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) break;
        if (rc != SQLITE_BUSY || attempt == 1000) {
            std::string msg = sqlite3_errmsg(db);
            sqlite3_close(db);
            db = nullptr;
            throw DatabaseError("cannot open database " + path + ": " + msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ExecText("PRAGMA foreign_keys=ON");
    if (role == Role::WRITER) {
        // Every acknowledged write survives a crash of the machine, not only of the process;
        // the writer's commit groups keep the cost to one sync per group.
        ExecText("PRAGMA synchronous=FULL");
    } else {
        ExecText("PRAGMA query_only=ON");
    }
}

SqliteConnection::~SqliteConnection() {
    statements.clear();
    sqlite3_close(db);
}

Statement* SqliteConnection::Prepare(std::string_view sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) return it->second.get();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                nullptr);
    if (rc != SQLITE_OK) Fail(db, "prepare [" + std::string(sql) + "]");
    auto owned = std::make_unique<SqliteStatement>(db, stmt);
    Statement* raw = owned.get();
    statements.emplace(std::string(sql), std::move(owned));
    return raw;
}

void SqliteConnection::ExecText(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw DatabaseError("exec failed: " + msg);
    }
}

int SqliteConnection::ChangedRows() { return sqlite3_changes(db); }

void SqliteConnection::Control(Statement*& slot, const char* sql) {
    if (!slot) slot = Prepare(sql);
    Query q(slot);
    q.Run();
}

void SqliteConnection::Begin(bool immediate) {
    immediate ? Control(beginImmediate, "BEGIN IMMEDIATE") : Control(begin, "BEGIN");
}
void SqliteConnection::Commit() { Control(commit, "COMMIT"); }
void SqliteConnection::Rollback() {
    if (!InTransaction()) return;
    try {
        Control(rollback, "ROLLBACK");
    } catch (const DatabaseError&) {
        // SQLite may have rolled back by itself already.
    }
}
void SqliteConnection::Savepoint() { Control(savepoint, "SAVEPOINT one_write"); }
void SqliteConnection::ReleaseSavepoint() { Control(release, "RELEASE one_write"); }
void SqliteConnection::RollbackToSavepoint() { Control(rollbackTo, "ROLLBACK TO one_write"); }
bool SqliteConnection::InTransaction() const { return sqlite3_get_autocommit(db) == 0; }

SqliteDatabase::SqliteDatabase(std::string p) : path(std::move(p)) {
    CreatePrivate(path);
    writer = std::make_unique<SqliteConnection>(path, SqliteConnection::Role::WRITER);
    SqliteSchema::Migrate(*writer);
    checkpointer = std::make_unique<SqliteConnection>(path, SqliteConnection::Role::WRITER);
    // Replaces SQLite's own checkpoint-on-commit, which would run inside the writer's commit.
    sqlite3_wal_hook(writer->Raw(), &SqliteDatabase::OnWalCommit, this);
    // The sync thread makes commits durable (see the class comment).
    writer->Exec("PRAGMA synchronous=OFF");
    checkpointThread = std::thread([this] { CheckpointLoop(); });
    syncThread = std::thread([this] { SyncLoop(); });
    writerThread = std::thread([this] { WriterLoop(); });
}

SqliteDatabase::~SqliteDatabase() {
    {
        std::lock_guard lock(queueMutex);
        stopping = true;
    }
    queued.notify_one();
    writerThread.join();
    {
        std::lock_guard lock(syncMutex);
        syncerStopping = true;
    }
    committed.notify_one();
    syncThread.join();
    if (walFd >= 0) ::close(walFd);
    {
        std::lock_guard lock(checkpointMutex);
        checkpointerStopping = true;
    }
    checkpointDue.notify_one();
    checkpointThread.join();
}

int SqliteDatabase::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= CHECKPOINT_PAGES) {
        auto* db = static_cast<SqliteDatabase*>(self);
        {
            std::lock_guard lock(db->checkpointMutex);
            db->walIsLong = true;
        }
        db->checkpointDue.notify_one();
    }
    return SQLITE_OK;
}

void SqliteDatabase::CheckpointLoop() {
    for (;;) {
        {
            std::unique_lock lock(checkpointMutex);
            checkpointDue.wait(lock, [&] { return walIsLong || checkpointerStopping; });
            if (checkpointerStopping) return;
            walIsLong = false;
        }
        // PASSIVE: copies what no reader still needs, never blocks the writer or a reader.
        sqlite3_wal_checkpoint_v2(checkpointer->Raw(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

std::unique_ptr<Connection> SqliteDatabase::Open() {
    return std::make_unique<SqliteConnection>(path, SqliteConnection::Role::READER);
}

void SqliteDatabase::RunRead(Connection& c, const std::function<void()>& fn) {
    if (InWrite(c)) return fn();
    auto& conn = static_cast<SqliteConnection&>(c);
    conn.Begin(false);
    try {
        fn();
    } catch (...) {
        conn.Rollback();
        throw;
    }
    conn.Commit();
}

void SqliteDatabase::RunWrite(Connection& c, const std::function<void()>& fn) {
    if (InWrite(c)) return fn();
    Job job;
    job.caller = &c;
    job.fn = &fn;
    {
        std::unique_lock lock(queueMutex);
        queue.push_back(&job);
        queued.notify_one();
        job.finished.wait(lock, [&] { return job.done; });
    }
    if (job.error) std::rethrow_exception(job.error);
}

void SqliteDatabase::WriterLoop() {
    std::deque<Job*> group;
    for (;;) {
        {
            std::unique_lock lock(queueMutex);
            queued.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) return;
            while (!queue.empty() && group.size() < MAX_GROUP) {
                group.push_back(queue.front());
                queue.pop_front();
            }
        }
        CommitGroup(group);
        // Also after a failed group: a needless miss of a kept answer costs less than a
        // stale one.
        generation.fetch_add(1, std::memory_order_acq_rel);
        {
            std::lock_guard lock(syncMutex);
            unsynced.insert(unsynced.end(), group.begin(), group.end());
        }
        committed.notify_one();
        group.clear();
    }
}

void SqliteDatabase::SyncLoop() {
    std::deque<Job*> batch;
    for (;;) {
        {
            std::unique_lock lock(syncMutex);
            committed.wait(lock, [&] { return syncerStopping || !unsynced.empty(); });
            if (unsynced.empty()) return;
            batch.swap(unsynced);
        }
        // Every group in the batch was committed (written to the WAL) before this sync began.
        std::exception_ptr failure = SyncWal();
        {
            // Told under the lock: the caller's Job lives on its stack and is gone once it sees done.
            std::lock_guard lock(queueMutex);
            for (Job* job : batch) {
                if (failure && !job->error) job->error = failure;
                job->done = true;
                job->finished.notify_one();
            }
        }
        batch.clear();
    }
}

std::exception_ptr SqliteDatabase::SyncWal() {
    // Our own descriptor of the WAL: a sync covers the file, whoever wrote it. SQLite keeps
    // the file (restarting it in place) as long as its connections are open.
    if (walFd < 0) walFd = ::open((path + "-wal").c_str(), O_RDWR | O_CLOEXEC);
    if (walFd < 0 || ::fdatasync(walFd) != 0)
        return std::make_exception_ptr(DatabaseError("cannot sync " + path + "-wal: writes may be lost"));
    return nullptr;
}

void SqliteDatabase::CommitGroup(std::deque<Job*>& group) {
    auto failAll = [&](std::exception_ptr e) {
        for (Job* job : group) job->error = e;
    };
    try {
        writer->Begin(true);
    } catch (...) {
        return failAll(std::current_exception());
    }
    for (Job* job : group) {
        RouteTo(*job->caller, writer.get());
        try {
            writer->Savepoint();
            (*job->fn)();
            writer->ReleaseSavepoint();
        } catch (...) {
            job->error = std::current_exception();
            try {
                if (writer->InTransaction()) {
                    writer->RollbackToSavepoint();
                    writer->ReleaseSavepoint();
                }
            } catch (...) {
            }
        }
        RouteTo(*job->caller, nullptr);
        if (!writer->InTransaction()) {
            // A failure bad enough to end the transaction took the group's earlier writes
            // with it: none of them may be reported as done.
            writer->Rollback();
            return failAll(job->error ? job->error
                                      : std::make_exception_ptr(DatabaseError("the write group was rolled back")));
        }
    }
    try {
        writer->Commit();
    } catch (...) {
        auto e = std::current_exception();
        writer->Rollback();
        failAll(e);
    }
}

std::string SqliteDatabase::DataVersion(Connection&) {
    return std::to_string(generation.load(std::memory_order_acquire));
}

int SqliteDatabase::SchemaVersion() {
    auto c = Acquire();
    auto q = c->Sql("PRAGMA user_version");
    return q.Next() ? static_cast<int>(q.Int(0)) : 0;
}

}  // namespace TournamentServer
