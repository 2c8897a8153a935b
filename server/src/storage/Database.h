#pragma once
// What the services ask of a database, whichever one keeps the data: connections that run
// SQL with `?` placeholders, consistent reads, and writes that are all-or-nothing and
// behave as if they ran one after another. SQLite (storage/sqlite) serves the embedded game
// and a single machine; PostgreSQL (storage/postgres) lets several server instances share
// one database.
//
// The SQL the services write is the common part of both dialects: ON CONFLICT upserts,
// RETURNING for generated ids, no PRAGMA and no INSERT OR ... forms.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace TournamentServer {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write lost a race with another transaction; running it again from the start is safe.
class ConflictError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

struct Null {};

// One prepared statement of a connection. It belongs to the connection's cache and lives as
// long as the connection; a Query uses it for one execution.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void BindInt(int index, std::int64_t value) = 0;  // index: 1-based
    virtual void BindReal(int index, double value) = 0;
    virtual void BindText(int index, std::string_view value) = 0;
    virtual void BindNull(int index) = 0;
    // Runs the statement on the first call, then moves row by row: true while a row is there.
    virtual bool Step() = 0;
    virtual std::int64_t Int(int col) const = 0;  // col: 0-based
    virtual double Real(int col) const = 0;
    virtual std::string Text(int col) const = 0;
    virtual bool IsNull(int col) const = 0;
    // Forgets bindings and rows so the next Query starts clean.
    virtual void Reset() = 0;
};

// One execution of a cached statement; resets it when it goes away.
class Query {
public:
    explicit Query(Statement* stmt) : stmt(stmt) {}
    Query(Query&& other) noexcept : stmt(other.stmt) { other.stmt = nullptr; }
    Query(const Query&) = delete;
    ~Query() {
        if (stmt) stmt->Reset();
    }

    Query& Bind(int index, std::int64_t value) { return stmt->BindInt(index, value), *this; }
    Query& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Query& Bind(int index, bool value) { return Bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Query& Bind(int index, double value) { return stmt->BindReal(index, value), *this; }
    Query& Bind(int index, std::string_view value) { return stmt->BindText(index, value), *this; }
    Query& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Query& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Query& Bind(int index, Null) { return stmt->BindNull(index), *this; }
    template <typename T>
    Query& Bind(int index, const std::optional<T>& value) {
        return value ? Bind(index, *value) : Bind(index, Null{});
    }

    // Steps once: true while a row is available.
    bool Next() { return stmt->Step(); }
    // Runs a statement that returns no rows.
    void Run() {
        while (Next()) {
        }
    }

    std::int64_t Int(int col) const { return stmt->Int(col); }
    double Real(int col) const { return stmt->Real(col); }
    std::string Text(int col) const { return stmt->Text(col); }
    bool IsNull(int col) const { return stmt->IsNull(col); }
    std::optional<std::int64_t> OptInt(int col) const {
        if (IsNull(col)) return std::nullopt;
        return Int(col);
    }
    std::optional<std::string> OptText(int col) const {
        if (IsNull(col)) return std::nullopt;
        return Text(col);
    }

private:
    Statement* stmt;
};

// One database connection, used by one thread at a time. While a write of this connection
// runs elsewhere (SQLite's single writer), its calls are routed to the connection that runs it.
class Connection {
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Prepares once per connection and binds the arguments in order.
    template <typename... Args>
    Query Sql(std::string_view sql, const Args&... args) {
        Query q(Target().Prepare(sql));
        int index = 1;
        (q.Bind(index++, args), ...);
        return q;
    }
    // Runs SQL text without parameters (several statements allowed).
    void Exec(const std::string& sql) { Target().ExecText(sql); }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() { return Target().ChangedRows(); }

protected:
    Connection() = default;
    virtual Statement* Prepare(std::string_view sql) = 0;
    virtual void ExecText(const std::string& sql) = 0;
    virtual int ChangedRows() = 0;

    // Routes this connection's calls to `other` (nullptr: back to itself). Only the database
    // that runs a write for this connection sets it, while the connection's own thread waits.
    void RouteTo(Connection* other) { route = other; }
    friend class Database;

private:
    Connection& Target() { return route ? *route : *this; }
    Connection* route = nullptr;
};

class Database {
public:
    virtual ~Database() = default;

    // A connection from the pool; it goes back when the lease ends.
    class Lease {
    public:
        Lease(Database& owner, std::unique_ptr<Connection> c) : owner(&owner), conn(std::move(c)) {}
        Lease(Lease&&) noexcept = default;
        ~Lease() {
            if (conn) owner->Release(std::move(conn));
        }
        Connection& operator*() const { return *conn; }
        Connection* operator->() const { return conn.get(); }

    private:
        Database* owner;
        std::unique_ptr<Connection> conn;
    };
    Lease Acquire();

    // Runs `fn` as one all-or-nothing write: its queries on `c` see and change the database
    // as if no other write ran at the same time. Returns once the change is durable; when
    // `fn` throws, nothing of it is kept and the exception comes out here. `fn` may run
    // more than once (after a lost race) and on another thread, so it must not touch
    // anything but its captures and the database.
    template <typename Fn>
    auto Write(Connection& c, Fn&& fn) -> decltype(fn()) {
        return Run(c, std::forward<Fn>(fn), true);
    }
    // A consistent snapshot for several reads.
    template <typename Fn>
    auto Read(Connection& c, Fn&& fn) -> decltype(fn()) {
        return Run(c, std::forward<Fn>(fn), false);
    }
    // Write(c, write), then `read`, which sees at least what the write left (an answer to the
    // write). `read` should be one statement: on PostgreSQL it runs at the end of the write's
    // transaction, in one round trip with its commit (later statements run after the commit,
    // each on its own); on SQLite it runs after the commit, off the writer. Both may run
    // more than once, as for Write. Should `read` fail, its error comes out, and the write
    // may have been kept (SQLite) or not (PostgreSQL): either way nothing was acknowledged.
    template <typename Write, typename Read>
    void WriteThenRead(Connection& c, Write&& write, Read&& read) {
        std::function<void()> w = [&] { write(); };
        std::function<void()> r = [&] { read(); };
        RunWriteThenRead(c, w, r);
    }

    // Inside a Write: true when this caller is the one that runs the periodic upkeep now
    // (expiry, bot joins, season close), false when another server instance has it.
    virtual bool ClaimMaintenance(Connection& c) = 0;

    // True when a read runs in this process without waiting on anything but memory and the
    // local disk's cache (SQLite); false when every statement is a round trip (PostgreSQL).
    virtual bool ReadsAreLocal() const = 0;

    // Names the state of the data a read starting now on `c` would see (call it outside a
    // Read or Write). Two calls that give the same text saw the same rows, whichever server
    // instance asked; once a write has been acknowledged to anyone, every later call gives
    // another text. An answer kept with the text it was read after is thus exactly what a
    // fresh read would give while the text stays the same.
    virtual std::string DataVersion(Connection& c) = 0;

    virtual int SchemaVersion() = 0;
    // "sqlite:/path/file" or the PostgreSQL URL, without password.
    virtual std::string Describe() const = 0;

protected:
    virtual std::unique_ptr<Connection> Open() = 0;
    virtual void RunWrite(Connection& c, const std::function<void()>& fn) = 0;
    virtual void RunRead(Connection& c, const std::function<void()>& fn) = 0;
    virtual void RunWriteThenRead(Connection& c, const std::function<void()>& write, const std::function<void()>& read) {
        RunWrite(c, write);
        read();
    }
    static void RouteTo(Connection& c, Connection* other) { c.RouteTo(other); }
    // True inside a write of `c`: a Read or Write nested in it simply runs in that write.
    static bool InWrite(const Connection& c) { return c.route != nullptr; }

private:
    template <typename Fn>
    auto Run(Connection& c, Fn&& fn, bool write) -> decltype(fn()) {
        using R = decltype(fn());
        if constexpr (std::is_void_v<R>) {
            std::function<void()> body = [&] { fn(); };
            write ? RunWrite(c, body) : RunRead(c, body);
        } else {
            std::optional<R> result;
            std::function<void()> body = [&] { result.emplace(fn()); };
            write ? RunWrite(c, body) : RunRead(c, body);
            return std::move(*result);
        }
    }
    void Release(std::unique_ptr<Connection> c);

    std::mutex poolMutex;
    std::vector<std::unique_ptr<Connection>> idle;
};

// Opens the database `spec` names: a postgresql:// or postgres:// URL, otherwise SQLite in
// <dataDir>/darts-server.sqlite (created private). Brings the schema up to date; throws
// DatabaseError on a database it cannot use, and on a URL when this program has no
// PostgreSQL storage (see EnablePostgresStorage).
std::unique_ptr<Database> OpenDatabase(const std::string& spec, const std::string& dataDir);

// Opens a PostgreSQL database from its URL.
using PostgresOpener = std::unique_ptr<Database> (*)(const std::string& url);
// Lets OpenDatabase open PostgreSQL URLs with `opener`. Called once at start, before any
// database is opened, by programs that link the PostgreSQL storage (EnablePostgresStorage);
// the game's built-in server runs on SQLite alone and never loads the PostgreSQL client.
void SetPostgresOpener(PostgresOpener opener);

}  // namespace TournamentServer
