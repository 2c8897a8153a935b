#include "server/src/storage/postgres/PostgresDatabase.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <utility>

#include "server/src/storage/postgres/PostgresSchema.h"

namespace TournamentServer {
namespace {

// A write that lost this many races in a row runs alone (see RunWrite), so it cannot starve.
constexpr int ALONE_AFTER = 6;
// Tries before the caller gets an error; after ALONE_AFTER only a fault of the database itself
// fails a try.
constexpr int MAX_ATTEMPTS = ALONE_AFTER + 4;

bool IsConflict(const char* state) {
    if (!state) return false;
    std::string_view s(state);
    // serialization_failure, deadlock_detected, unique_violation (a concurrent insert of
    // the same key; run again, the write sees that row and decides anew).
    return s == "40001" || s == "40P01" || s == "23505";
}

std::string ErrorText(pg_conn* conn, pg_result* result) {
    const char* msg = result ? PQresultErrorMessage(result) : nullptr;
    if (!msg || !*msg) msg = PQerrorMessage(conn);
    std::string text = msg ? msg : "unknown error";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Our SQL writes ? for parameters; PostgreSQL numbers them. No ? appears inside a literal.
std::pair<std::string, int> NumberParameters(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    bool quoted = false;
    for (char ch : sql) {
        if (ch == '\'') quoted = !quoted;
        if (ch == '?' && !quoted) {
            out += '$';
            out += std::to_string(++n);
        } else {
            out += ch;
        }
    }
    return {out, n};
}

void Backoff(int attempt) {
    thread_local std::minstd_rand jitter(std::random_device{}());
    int ceiling = std::min(50, 1 + attempt) * 200;  // microseconds
    std::this_thread::sleep_for(std::chrono::microseconds(jitter() % static_cast<unsigned>(ceiling)));
}

void IgnoreNotice(void*, const char*) {}

}  // namespace

PostgresStatement::PostgresStatement(PostgresConnection& o, std::string n, int params)
    : owner(o), name(std::move(n)), values(static_cast<std::size_t>(params)),
      isNull(static_cast<std::size_t>(params), true) {}

PostgresStatement::~PostgresStatement() { PQclear(result); }

void PostgresStatement::Set(int index, std::string value) {
    if (index < 1 || index > static_cast<int>(values.size())) throw DatabaseError("bind: no parameter " + std::to_string(index));
    values[static_cast<std::size_t>(index - 1)] = std::move(value);
    isNull[static_cast<std::size_t>(index - 1)] = false;
}

void PostgresStatement::BindInt(int index, std::int64_t value) { Set(index, std::to_string(value)); }
void PostgresStatement::BindReal(int index, double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    Set(index, buf);
}
void PostgresStatement::BindText(int index, std::string_view value) {
    // PostgreSQL text cannot hold a NUL character.
    if (value.find('\0') != std::string_view::npos) throw DatabaseError("bind: text with a NUL character");
    Set(index, std::string(value));
}
void PostgresStatement::BindNull(int index) {
    Set(index, {});
    isNull[static_cast<std::size_t>(index - 1)] = true;
}

bool PostgresStatement::Step() {
    if (!result) {
        std::vector<const char*> params(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) params[i] = isNull[i] ? nullptr : values[i].c_str();
        pg_result* r = owner.Execute(name.c_str(), static_cast<int>(params.size()), params.data());
        owner.CheckResult(r, "query");
        result = r;
        rows = PQntuples(r);
        row = -1;
        const char* tuples = PQcmdTuples(r);
        owner.changes = tuples && *tuples ? std::atoi(tuples) : 0;
    }
    if (row < rows) ++row;
    return row < rows;
}

std::int64_t PostgresStatement::Int(int col) const {
    const char* v = PQgetvalue(result, row, col);
    std::int64_t out = 0;
    std::from_chars(v, v + PQgetlength(result, row, col), out);
    return out;
}
double PostgresStatement::Real(int col) const { return std::strtod(PQgetvalue(result, row, col), nullptr); }
std::string PostgresStatement::Text(int col) const {
    return std::string(PQgetvalue(result, row, col), static_cast<std::size_t>(PQgetlength(result, row, col)));
}
bool PostgresStatement::IsNull(int col) const { return PQgetisnull(result, row, col) != 0; }
void PostgresStatement::Reset() {
    PQclear(result);
    result = nullptr;
    row = -1;
    rows = 0;
    for (std::size_t i = 0; i < values.size(); ++i) isNull[i] = true;
}

PostgresConnection::PostgresConnection(const std::string& url) {
    conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string msg = ErrorText(conn, nullptr);
        PQfinish(conn);
        conn = nullptr;
        throw DatabaseError("cannot connect to " + WithoutPassword(url) + ": " + msg);
    }
    PQsetNoticeProcessor(conn, IgnoreNotice, nullptr);
}

PostgresConnection::~PostgresConnection() {
    statements.clear();
    PQfinish(conn);
}

void PostgresConnection::CheckResult(pg_result* r, const std::string& what) {
    auto status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string text = what + ": " + ErrorText(conn, r);
    bool conflict = IsConflict(r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr);
    PQclear(r);
    if (conflict) throw ConflictError(text);
    throw DatabaseError(text);
}

Statement* PostgresConnection::Prepare(std::string_view sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) return it->second.get();
    auto [text, params] = NumberParameters(sql);
    std::string name = "s" + std::to_string(++nextName);
    pg_result* prepared = PQprepare(conn, name.c_str(), text.c_str(), 0, nullptr);
    CheckResult(prepared, "prepare [" + std::string(sql) + "]");
    PQclear(prepared);
    auto owned = std::make_unique<PostgresStatement>(*this, std::move(name), params);
    Statement* raw = owned.get();
    statements.emplace(std::string(sql), std::move(owned));
    return raw;
}

void PostgresConnection::ExecText(const std::string& sql) { Command(sql.c_str()); }

void PostgresConnection::Command(const char* sql) {
    pg_result* r = deferred.empty() && !commitWithNext ? PQexec(conn, sql) : RunPipelined(nullptr, sql, 0, nullptr);
    CheckResult(r, "exec");
    PQclear(r);
}

pg_result* PostgresConnection::Execute(const char* name, int params, const char* const* values) {
    if (!deferred.empty() || commitWithNext) return RunPipelined(name, nullptr, params, values);
    return PQexecPrepared(conn, name, params, values, nullptr, nullptr, 0);
}

pg_result* PostgresConnection::RunPipelined(const char* name, const char* sql, int params, const char* const* values) {
    std::vector<const char*> first;
    first.swap(deferred);
    const bool commit = commitWithNext;
    commitWithNext = false;
    if (PQenterPipelineMode(conn) != 1) throw DatabaseError("pipeline: " + ErrorText(conn, nullptr));
    bool sent = true;
    for (const char* text : first) sent = sent && PQsendQueryParams(conn, text, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    sent = sent && (name ? PQsendQueryPrepared(conn, name, params, values, nullptr, nullptr, 0)
                         : PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) == 1;
    if (commit) sent = sent && PQsendQueryParams(conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    sent = sent && PQpipelineSync(conn) == 1;
    if (!sent) {
        std::string text = ErrorText(conn, nullptr);
        // The connection is in an unknown state: the next transaction connects anew (its
        // statements are still in use here, so they are forgotten only then).
        broken = true;
        throw DatabaseError("pipeline: " + text);
    }
    // Each statement's result is followed by a null; the sync's own result ends the pipeline.
    // After a failure the rest are skipped (their result says so) up to the sync.
    auto next = [&] {
        pg_result* mine = nullptr;
        while (pg_result* r = PQgetResult(conn)) {
            if (!mine) mine = r;
            else PQclear(r);
        }
        return mine;
    };
    auto failed = [](pg_result* r) {
        auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
    };
    std::string failure;
    bool conflict = false;
    auto note = [&](pg_result* r) {
        if (!failure.empty() || !failed(r)) return;
        failure = ErrorText(conn, r);
        conflict = IsConflict(r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr);
    };
    for (std::size_t i = 0; i < first.size(); ++i) {
        pg_result* r = next();
        note(r);
        PQclear(r);
    }
    pg_result* last = next();
    if (commit) {
        pg_result* r = next();
        // The statement's own failure is told by its result (the commit was skipped then).
        if (failure.empty() && !failed(last)) note(r);
        PQclear(r);
    }
    while (pg_result* r = PQgetResult(conn)) {
        bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (end) break;
    }
    PQexitPipelineMode(conn);
    if (!failure.empty()) {
        PQclear(last);
        if (conflict) throw ConflictError("exec: " + failure);
        throw DatabaseError("exec: " + failure);
    }
    return last;
}

void PostgresConnection::ReconnectIfBroken() {
    deferred.clear();
    commitWithNext = false;
    if (!broken && PQstatus(conn) == CONNECTION_OK) return;
    statements.clear();
    broken = false;
    PQreset(conn);
    if (PQstatus(conn) != CONNECTION_OK) throw DatabaseError("database connection lost: " + ErrorText(conn, nullptr));
}

PostgresDatabase::PostgresDatabase(std::string u) : url(std::move(u)) {
    PostgresConnection c(url);
    PostgresSchema::Migrate(c);
}

std::unique_ptr<Connection> PostgresDatabase::Open() { return std::make_unique<PostgresConnection>(url); }

void PostgresDatabase::RunWrite(Connection& c, const std::function<void()>& fn) {
    if (InWrite(c)) return fn();
    auto& conn = static_cast<PostgresConnection&>(c);
    RunSerializable(conn, fn, [&] { conn.Command("COMMIT"); });
}

void PostgresDatabase::RunWriteThenRead(Connection& c, const std::function<void()>& write,
                                        const std::function<void()>& read) {
    auto& conn = static_cast<PostgresConnection&>(c);
    // The read ends the transaction: it sees exactly what the write leaves, and its
    // statement carries the commit.
    RunSerializable(conn, write, [&] {
        conn.CommitWithNext();
        read();
        if (conn.CommitPending()) {
            conn.DropCommit();
            conn.Command("COMMIT");
        }
    });
}

void PostgresDatabase::RunSerializable(PostgresConnection& conn, const std::function<void()>& body,
                                       const std::function<void()>& commit) {
    conn.ReconnectIfBroken();
    // Every write holds the writers' lock shared for its transaction, which costs nothing
    // while nobody wants it exclusively. A write that keeps losing takes it exclusively,
    // before its transaction begins so that its snapshot comes after every write it waited
    // for: it then runs with no other writer beside it and cannot lose again. The usual
    // start goes out with the write's first statement.
    static const std::string shared =
        "SELECT pg_advisory_xact_lock_shared(" + std::to_string(PostgresSchema::WRITERS_LOCK) + ")";
    static const std::string alone = "SELECT pg_advisory_lock(" + std::to_string(PostgresSchema::WRITERS_LOCK) + ")";
    static const std::string release = "SELECT pg_advisory_unlock(" + std::to_string(PostgresSchema::WRITERS_LOCK) + ")";
    auto quietly = [&](const std::string& sql) {
        conn.DropCommit();
        try {
            // A transaction whose start was never sent has nothing to undo.
            if (conn.HasDeferred()) return conn.DropDeferred();
            conn.Command(sql.c_str());
        } catch (...) {
        }
    };
    for (int attempt = 1;; ++attempt) {
        bool isAlone = attempt > ALONE_AFTER;
        try {
            if (isAlone) {
                conn.Command(alone.c_str());
                conn.Command("BEGIN ISOLATION LEVEL SERIALIZABLE");
            } else {
                conn.Defer("BEGIN ISOLATION LEVEL SERIALIZABLE");
                conn.Defer(shared.c_str());
            }
            body();
            commit();
            if (isAlone) quietly(release);
            return;
        } catch (const ConflictError& e) {
            quietly("ROLLBACK");
            if (isAlone) quietly(release);
            if (attempt >= MAX_ATTEMPTS)
                throw ConflictError("gave up after " + std::to_string(attempt) + " tries: " + e.what());
            Backoff(attempt);
        } catch (...) {
            quietly("ROLLBACK");
            if (isAlone) quietly(release);
            throw;
        }
    }
}

void PostgresDatabase::RunRead(Connection& c, const std::function<void()>& fn) {
    if (InWrite(c)) return fn();
    auto& conn = static_cast<PostgresConnection&>(c);
    conn.ReconnectIfBroken();
    // The snapshot starts with the read's first statement, in the same round trip.
    conn.Defer("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    try {
        fn();
    } catch (...) {
        try {
            if (conn.HasDeferred())
                conn.DropDeferred();
            else
                conn.Command("ROLLBACK");
        } catch (...) {
        }
        throw;
    }
    if (conn.HasDeferred())
        conn.DropDeferred();  // nothing was read
    else
        conn.Command("COMMIT");
}

bool PostgresDatabase::ClaimMaintenance(Connection& c) {
    // Held to the end of the caller's transaction; an instance that finds it taken skips
    // this round, so one runs the upkeep and none repeats what another just did.
    auto q = c.Sql("SELECT pg_try_advisory_xact_lock(?)", static_cast<std::int64_t>(PostgresSchema::MAINTENANCE_LOCK));
    return q.Next() && q.Text(0) == "t";
}

std::string PostgresDatabase::DataVersion(Connection& c) {
    std::unique_lock lock(look.mutex);
    const std::uint64_t needed = look.begun + 1;  // the first look to begin from now on
    for (;;) {
        if (look.done >= needed) return look.seen;
        if (!look.running) {
            // No look has begun since this caller came (it would still run or have ended).
            look.running = true;
            const std::uint64_t mine = ++look.begun;
            lock.unlock();
            std::string seen;
            try {
                auto& conn = static_cast<PostgresConnection&>(c);
                conn.ReconnectIfBroken();
                auto q = c.Sql("SELECT pg_current_snapshot()::text");
                if (!q.Next()) throw DatabaseError("no snapshot");
                seen = q.Text(0);
            } catch (...) {
                lock.lock();
                look.running = false;
                look.ended.notify_all();  // a waiter looks for itself
                throw;
            }
            lock.lock();
            look.running = false;
            look.done = mine;
            look.seen = seen;
            look.ended.notify_all();
            return seen;
        }
        look.ended.wait(lock);
    }
}

int PostgresDatabase::SchemaVersion() {
    auto c = Acquire();
    auto q = c->Sql("SELECT version FROM schema_version");
    return q.Next() ? static_cast<int>(q.Int(0)) : 0;
}

std::string PostgresDatabase::Describe() const { return WithoutPassword(url); }

std::string WithoutPassword(const std::string& url) {
    // scheme://user:password@host...: the password is what lies between the first ':' after
    // the scheme and the '@'.
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    auto at = url.find('@', scheme + 3);
    if (at == std::string::npos) return url;
    auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

void EnablePostgresStorage() {
    SetPostgresOpener([](const std::string& url) -> std::unique_ptr<Database> {
        return std::make_unique<PostgresDatabase>(url);
    });
}

}  // namespace TournamentServer
