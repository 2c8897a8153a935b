#pragma once
// PostgreSQL storage: one database shared by several server instances behind a load balancer.
//
// No lock in the process: every write is a SERIALIZABLE transaction, run again from the start
// when PostgreSQL reports it lost a race (serialisation failure, deadlock, a key inserted by a
// concurrent transaction), so the outcome is that of the writes one after another. A write
// that loses several times in a row runs alone across all instances, so none starves. Reads run
// in REPEATABLE READ snapshots. Schema changes take a cluster-wide advisory lock, so instances
// started together on an empty database migrate it once; the periodic upkeep takes another,
// so one instance at a time runs it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/src/storage/Database.h"

struct pg_conn;
struct pg_result;

namespace TournamentServer {

class PostgresConnection;

class PostgresStatement final : public Statement {
public:
    PostgresStatement(PostgresConnection& owner, std::string name, int params);
    ~PostgresStatement() override;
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
    void Set(int index, std::string value);

    PostgresConnection& owner;
    std::string name;
    std::vector<std::string> values;
    std::vector<bool> isNull;
    pg_result* result = nullptr;
    int row = -1;
    int rows = 0;
};

class PostgresConnection final : public Connection {
public:
    // `url`: a libpq connection URL (postgresql://user@host:port/db?...). Throws DatabaseError.
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;

    // Runs one command; throws ConflictError when it lost a race, DatabaseError otherwise.
    void Command(const char* sql);
    // Sends `sql` (one statement, no parameters, text that outlives the call) in one go with
    // the next command or statement this connection runs, so it costs no round trip of its
    // own. Its failure is that statement's failure.
    void Defer(const char* sql) { deferred.push_back(sql); }
    bool HasDeferred() const { return !deferred.empty(); }
    // Forgets what was deferred and not sent yet: nothing of it ever ran.
    void DropDeferred() { deferred.clear(); }
    // Sends COMMIT right behind the next statement, in one go with it; its failure (a lost
    // race) is that statement's failure. Till then, CommitPending() tells that it has not gone.
    void CommitWithNext() { commitWithNext = true; }
    bool CommitPending() const { return commitWithNext; }
    void DropCommit() { commitWithNext = false; }
    // After a lost connection: connects again (prepared statements are made anew).
    void ReconnectIfBroken();

protected:
    Statement* Prepare(std::string_view sql) override;
    void ExecText(const std::string& sql) override;
    int ChangedRows() override { return changes; }

private:
    friend class PostgresStatement;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Throws for a result that is not a success; frees it then.
    void CheckResult(pg_result* result, const std::string& what);
    // The deferred statements, then the prepared statement `name` (or, with `name` null, the
    // command `sql`), in one pipeline; the last one's result, for CheckResult. Throws when a
    // deferred one failed.
    pg_result* RunPipelined(const char* name, const char* sql, int params, const char* const* values);
    pg_result* Execute(const char* name, int params, const char* const* values);

    pg_conn* conn = nullptr;
    std::unordered_map<std::string, std::unique_ptr<PostgresStatement>, Hash, std::equal_to<>> statements;
    int nextName = 0;
    int changes = 0;
    std::vector<const char*> deferred;
    bool broken = false;  // a pipeline failed half-sent: connect anew before the next transaction
    bool commitWithNext = false;
};

class PostgresDatabase final : public Database {
public:
    // Connects, and migrates the schema under the migration lock. Throws DatabaseError.
    explicit PostgresDatabase(std::string url);

    bool ClaimMaintenance(Connection& c) override;
    bool ReadsAreLocal() const override { return false; }
    // The cluster's current snapshot (its oldest running, next and running transaction
    // ids): it changes once any transaction that wrote ends, on whichever instance, and
    // read-only transactions leave it alone, so it costs no write and no lock to keep.
    // Callers at the same moment share one look (see VersionLook).
    std::string DataVersion(Connection& c) override;
    int SchemaVersion() override;
    std::string Describe() const override;

protected:
    std::unique_ptr<Connection> Open() override;
    void RunWrite(Connection& c, const std::function<void()>& fn) override;
    void RunRead(Connection& c, const std::function<void()>& fn) override;
    void RunWriteThenRead(Connection& c, const std::function<void()>& write, const std::function<void()>& read) override;
    // Runs `body` in a serialisable transaction, again after a lost race; `commit` ends it.
    void RunSerializable(PostgresConnection& conn, const std::function<void()>& body,
                         const std::function<void()>& commit);

private:
    std::string url;

    // Many polls ask for the version at once, and each look is a round trip. A caller needs
    // a look that began after it came (one begun earlier may miss a write it has already
    // heard of): it waits for the next look to begin and end, or begins it itself.
    struct VersionLook {
        std::mutex mutex;
        std::condition_variable ended;
        std::uint64_t begun = 0;  // looks begun so far
        std::uint64_t done = 0;   // the latest look that ended, numbered as begun
        bool running = false;
        std::string seen;         // what look `done` saw
    } look;
};

// `url` with any password replaced by "***", fit for logs.
std::string WithoutPassword(const std::string& url);

// Lets OpenDatabase open postgresql:// URLs in this program (see SetPostgresOpener).
void EnablePostgresStorage();

}  // namespace TournamentServer
