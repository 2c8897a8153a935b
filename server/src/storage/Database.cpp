/*
 * Keeps the pool of idle connections that leases draw from and return to, and picks the storage
 * behind a database spec: PostgreSQL through a registered opener, SQLite when the spec is empty.
 */
#include "server/src/storage/Database.h"

#include <atomic>
#include <filesystem>

#include "server/src/storage/sqlite/SqliteDatabase.h"

namespace TournamentServer {

Database::Lease Database::Acquire() {
    {
        std::lock_guard lock(poolMutex);
        if (!idle.empty()) {
            auto c = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(c));
        }
    }
    // Opened after the lock is released, so a slow connect does not hold up other threads. The
    // pool has no upper limit: with none idle, another connection is opened.
    return Lease(*this, Open());
}

void Database::Release(std::unique_ptr<Connection> c) {
    std::lock_guard lock(poolMutex);
    idle.push_back(std::move(c));
}

namespace {
// Stays null until SetPostgresOpener is called, and OpenDatabase then refuses PostgreSQL URLs.
std::atomic<PostgresOpener> postgresOpener{nullptr};
}  // namespace

void SetPostgresOpener(PostgresOpener opener) { postgresOpener.store(opener); }

std::unique_ptr<Database> OpenDatabase(const std::string& spec, const std::string& dataDir) {
    if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0) {
        if (PostgresOpener open = postgresOpener.load()) return open(spec);
        throw DatabaseError("this program keeps its data in SQLite only: it cannot open a PostgreSQL database");
    }
    // Other text is refused, not taken as a file name.
    if (!spec.empty()) throw DatabaseError("unknown database (expected a postgresql:// URL): " + spec);
    namespace fs = std::filesystem;
    std::error_code ec;
    bool created = fs::create_directories(dataDir, ec);
    if (ec) throw DatabaseError("cannot create data folder " + dataDir + ": " + ec.message());
    // Accounts and purchases live here: a folder made for them is the server user's alone.
    // A folder that was there already keeps the rights its owner gave it.
    if (created) fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
    return std::make_unique<SqliteDatabase>((fs::path(dataDir) / "darts-server.sqlite").string());
}

}  // namespace TournamentServer
