#pragma once
// SQLite storage: the embedded game's and the single-machine server's database.
//
// Reads run side by side under WAL, each on the pooled read connection of the worker that
// asks (one per worker thread in practice, statements prepared once per connection). All
// writes go to one writer thread with its own connection. It takes every write waiting in
// its queue, runs each inside a savepoint of one transaction and commits them together. A
// write that throws is rolled back to its savepoint and leaves the rest of its group alone.
//
// Durability is a thread of its own: the writer commits without waiting for the disk and
// hands the group on; the sync thread syncs the WAL once for every group committed before
// the sync began, and only then are their callers answered. So one sync makes many writes
// durable, and the writer fills the next group while the disk works. Copying the WAL back
// into the database (checkpoints, which sync the WAL and the database themselves) runs on a
// third thread, so commits never wait for it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "server/src/storage/Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace TournamentServer {

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db(db), stmt(stmt) {}
    ~SqliteStatement() override;
    void BindInt(int index, std::int64_t value) override;
    void BindReal(int index, double value) override;
    void BindText(int index, std::string_view value) override;
    void BindNull(int index) override;
    bool Step() override;
    std::int64_t Int(int col) const override;
    double Real(int col) const override;
    std::string Text(int col) const override;
    bool IsNull(int col) const override;
    void Reset() override;

private:
    sqlite3* db;
    sqlite3_stmt* stmt;
};

class SqliteConnection final : public Connection {
public:
    enum class Role { READER, WRITER };
    // Opens (creating when missing) the file. A reader refuses to change anything; the
    // writer syncs every commit to disk.
    SqliteConnection(const std::string& path, Role role);
    ~SqliteConnection() override;

    // Transaction control through statements prepared once.
    void Begin(bool immediate);
    void Commit();
    void Rollback();  // quiet when no transaction is open
    void Savepoint();
    void ReleaseSavepoint();
    void RollbackToSavepoint();
    bool InTransaction() const;
    sqlite3* Raw() const { return db; }

protected:
    Statement* Prepare(std::string_view sql) override;
    void ExecText(const std::string& sql) override;
    int ChangedRows() override;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void Control(Statement*& slot, const char* sql);

    sqlite3* db = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>, Hash, std::equal_to<>> statements;
    Statement* begin = nullptr;
    Statement* beginImmediate = nullptr;
    Statement* commit = nullptr;
    Statement* rollback = nullptr;
    Statement* savepoint = nullptr;
    Statement* release = nullptr;
    Statement* rollbackTo = nullptr;
};

class SqliteDatabase final : public Database {
public:
    // Opens (creating, private to the server's user, when missing) the database file,
    // brings its schema up to date and starts the writer thread.
    explicit SqliteDatabase(std::string path);
    // Commits what is queued, then stops the writer.
    ~SqliteDatabase() override;

    bool ClaimMaintenance(Connection&) override { return true; }
    bool ReadsAreLocal() const override { return true; }
    // The count of commit groups this process has committed: the writer is the only one
    // that changes the file (outside changes, say by the sqlite3 tool, go unnoticed).
    std::string DataVersion(Connection&) override;
    int SchemaVersion() override;
    std::string Describe() const override { return "sqlite:" + path; }
    const std::string& Path() const { return path; }

protected:
    std::unique_ptr<Connection> Open() override;
    void RunWrite(Connection& c, const std::function<void()>& fn) override;
    void RunRead(Connection& c, const std::function<void()>& fn) override;

private:
    struct Job {
        Connection* caller = nullptr;
        const std::function<void()>* fn = nullptr;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable finished;
    };
    void WriterLoop();
    void CommitGroup(std::deque<Job*>& group);
    void SyncLoop();
    std::exception_ptr SyncWal();
    void CheckpointLoop();
    static int OnWalCommit(void* self, sqlite3*, const char*, int pages);

    std::string path;
    std::unique_ptr<SqliteConnection> writer;
    std::mutex queueMutex;
    std::condition_variable queued;
    std::deque<Job*> queue;
    bool stopping = false;
    std::thread writerThread;
    // Moves on once a group's commit is visible to readers, before anyone hears of it.
    std::atomic<std::uint64_t> generation{0};

    std::mutex syncMutex;
    std::condition_variable committed;
    std::deque<Job*> unsynced;  // committed, waiting for the sync that makes them durable
    bool syncerStopping = false;
    int walFd = -1;
    std::thread syncThread;

    std::unique_ptr<SqliteConnection> checkpointer;
    std::mutex checkpointMutex;
    std::condition_variable checkpointDue;
    bool walIsLong = false;
    bool checkpointerStopping = false;
    std::thread checkpointThread;
};

}  // namespace TournamentServer
