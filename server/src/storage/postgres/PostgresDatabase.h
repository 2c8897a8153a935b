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
#include <cstdint>
#include <functional>
#include <memory>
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

    pg_conn* conn = nullptr;
    std::unordered_map<std::string, std::unique_ptr<PostgresStatement>, Hash, std::equal_to<>> statements;
    int nextName = 0;
    int changes = 0;
};

class PostgresDatabase final : public Database {
public:
    // Connects, and migrates the schema under the migration lock. Throws DatabaseError.
    explicit PostgresDatabase(std::string url);

    bool ClaimMaintenance(Connection& c) override;
    bool ReadsAreLocal() const override { return false; }
    int SchemaVersion() override;
    std::string Describe() const override;

protected:
    std::unique_ptr<Connection> Open() override;
    void RunWrite(Connection& c, const std::function<void()>& fn) override;
    void RunRead(Connection& c, const std::function<void()>& fn) override;

private:
    std::string url;
};

// `url` with any password replaced by "***", fit for logs.
std::string WithoutPassword(const std::string& url);

// Lets OpenDatabase open postgresql:// URLs in this program (see SetPostgresOpener).
void EnablePostgresStorage();

}  // namespace TournamentServer
