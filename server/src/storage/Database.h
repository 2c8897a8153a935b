#pragma once
// A thin SQLite layer: connections with cached prepared statements, a small pool
// shared by the HTTP worker threads, and transactions. Writes are serialised in the
// process (one writer at a time is all SQLite allows anyway), reads run side by side
// under WAL.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace TournamentServer {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Null {};

// One executing prepared statement; resets (and keeps the statement cached) when it goes away.
class Query {
public:
    Query(sqlite3* db, sqlite3_stmt* stmt) : db(db), stmt(stmt) {}
    Query(Query&& other) noexcept : db(other.db), stmt(other.stmt) { other.stmt = nullptr; }
    Query(const Query&) = delete;
    ~Query();

    Query& Bind(int index, std::int64_t value);
    Query& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Query& Bind(int index, bool value) { return Bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Query& Bind(int index, double value);
    Query& Bind(int index, std::string_view value);
    Query& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Query& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Query& Bind(int index, Null);
    template <typename T>
    Query& Bind(int index, const std::optional<T>& value) {
        return value ? Bind(index, *value) : Bind(index, Null{});
    }

    // Steps once: true while a row is available.
    bool Next();
    // Runs a statement that returns no rows.
    void Run();

    std::int64_t Int(int col) const;
    double Real(int col) const;
    std::string Text(int col) const;
    bool IsNull(int col) const;
    std::optional<std::int64_t> OptInt(int col) const;
    std::optional<std::string> OptText(int col) const;

private:
    sqlite3* db;
    sqlite3_stmt* stmt;
};

class Connection {
public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Prepares once per connection and binds the arguments in order (1-based).
    template <typename... Args>
    Query Sql(std::string_view sql, const Args&... args) {
        Query q(db, Prepare(sql));
        int index = 1;
        (q.Bind(index++, args), ...);
        return q;
    }
    void Exec(const std::string& sql);
    std::int64_t LastInsertId() const;
    int Changes() const;
    sqlite3* Raw() const { return db; }

private:
    sqlite3_stmt* Prepare(std::string_view sql);

    sqlite3* db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
};

class Database {
public:
    // Opens (creating when missing) the database file and brings its schema up to date.
    explicit Database(std::string path);
    ~Database();

    class Lease {
    public:
        Lease(Database& owner, std::unique_ptr<Connection> c) : owner(&owner), conn(std::move(c)) {}
        Lease(Lease&&) noexcept = default;
        ~Lease();
        Connection& operator*() const { return *conn; }
        Connection* operator->() const { return conn.get(); }

    private:
        Database* owner;
        std::unique_ptr<Connection> conn;
    };

    Lease Acquire();

    // Runs `fn` inside BEGIN IMMEDIATE ... COMMIT, rolling back when it throws.
    template <typename Fn>
    auto Write(Connection& c, Fn&& fn) -> decltype(fn()) {
        std::lock_guard lock(writeMutex);
        return InTransaction(c, "BEGIN IMMEDIATE", std::forward<Fn>(fn));
    }
    // A consistent snapshot for several reads.
    template <typename Fn>
    auto Read(Connection& c, Fn&& fn) -> decltype(fn()) {
        return InTransaction(c, "BEGIN", std::forward<Fn>(fn));
    }

    int SchemaVersion();
    const std::string& Path() const { return path; }

private:
    class Transaction {
    public:
        Transaction(Connection& c, const char* begin) : c(c) { c.Exec(begin); }
        ~Transaction();
        void Commit() {
            c.Exec("COMMIT");
            done = true;
        }

    private:
        Connection& c;
        bool done = false;
    };

    template <typename Fn>
    static auto InTransaction(Connection& c, const char* begin, Fn&& fn) -> decltype(fn()) {
        Transaction t(c, begin);
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            t.Commit();
        } else {
            auto result = fn();
            t.Commit();
            return result;
        }
    }

    std::unique_ptr<Connection> Open();

    std::string path;
    std::mutex poolMutex;
    std::vector<std::unique_ptr<Connection>> idle;
    std::mutex writeMutex;
};

}  // namespace TournamentServer
