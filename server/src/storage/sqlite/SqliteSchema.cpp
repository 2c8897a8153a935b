/*
 * Brings a SQLite file's tables up to the version the server expects. The scripts stand in an
 * ordered list, and the user_version number stored in the file says how many of them it has
 * already had. Migrate compares the two, runs the scripts still due and stores the new number. All
 * of that happens in one write transaction, so tables and version change together or not at all.
 */
#include "server/src/storage/sqlite/SqliteSchema.h"

#include <string>
#include <vector>

#include "server/src/storage/Schema.h"
#include "server/src/storage/sqlite/SqliteDatabase.h"

namespace TournamentServer::SqliteSchema {
namespace {

// Migration i turns version i into version i + 1. Never edit a shipped entry: append.
const std::vector<std::string>& Migrations() {
    // Built once, on the first call. A script's place in the list is the version it starts from,
    // so inserting or reordering entries would change what existing files receive. The seq update
    // counts a user's tokens up to and including the row itself, by creation time and then by
    // hash: times 100, 100 and 105 with hashes a, b and c become 1, 2 and 3.
    static const std::vector<std::string> list = {
        R"SQL(
CREATE TABLE users(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  avatar INTEGER NOT NULL,
  country_code TEXT,
  is_bot INTEGER NOT NULL DEFAULT 0,
  bot_skill REAL,
  personal_token_hash TEXT UNIQUE,
  google_sub TEXT UNIQUE,
  sc INTEGER NOT NULL DEFAULT 0 CHECK (sc >= 0),
  xp INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 1,
  win_streak INTEGER NOT NULL DEFAULT 0,
  payer INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE api_tokens(
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX api_tokens_user ON api_tokens(user_id, created_at);
CREATE TABLE used_auth_codes(
  code_hash TEXT PRIMARY KEY,
  expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE matches(
  id INTEGER PRIMARY KEY,
  tournament_id INTEGER NOT NULL,
  seed INTEGER NOT NULL,
  entry_fee INTEGER NOT NULL,
  prize INTEGER NOT NULL,
  status TEXT NOT NULL,
  waiting INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  bot_at INTEGER,
  completed_at INTEGER
);
CREATE INDEX matches_waiting ON matches(tournament_id, waiting, created_at);
CREATE INDEX matches_open_expiry ON matches(status, expires_at);
CREATE INDEX matches_bot ON matches(bot_at) WHERE bot_at IS NOT NULL;
CREATE TABLE participants(
  match_id INTEGER NOT NULL REFERENCES matches(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  slot INTEGER NOT NULL,
  state TEXT NOT NULL,
  fee_paid INTEGER NOT NULL DEFAULT 0,
  score INTEGER,
  game_data TEXT,
  sc_won INTEGER NOT NULL DEFAULT 0,
  xp_won INTEGER NOT NULL DEFAULT 0,
  league_points_won INTEGER NOT NULL DEFAULT 0,
  win_streak INTEGER,
  level INTEGER,
  joined_at INTEGER NOT NULL,
  seen INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(match_id, user_id)
) WITHOUT ROWID;
CREATE INDEX participants_user ON participants(user_id, seen, match_id);
CREATE TABLE leagues(
  id INTEGER PRIMARY KEY,
  starts_at INTEGER NOT NULL,
  ends_at INTEGER NOT NULL,
  closed INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX leagues_start ON leagues(starts_at);
CREATE TABLE league_points(
  league_id INTEGER NOT NULL REFERENCES leagues(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  points INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY(league_id, user_id)
) WITHOUT ROWID;
CREATE INDEX league_points_rank ON league_points(league_id, points DESC, updated_at, user_id);
CREATE TABLE league_results(
  league_id INTEGER NOT NULL REFERENCES leagues(id),
  user_id INTEGER NOT NULL REFERENCES users(id),
  place INTEGER NOT NULL,
  points INTEGER NOT NULL,
  prize INTEGER NOT NULL,
  delivered INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(league_id, user_id)
) WITHOUT ROWID;
CREATE INDEX league_results_pending ON league_results(user_id, delivered);
CREATE TABLE ad_rewards(
  user_id INTEGER NOT NULL REFERENCES users(id),
  day INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY(user_id, day)
) WITHOUT ROWID;
CREATE TABLE purchases(
  transaction_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  product_id TEXT NOT NULL,
  sc INTEGER NOT NULL,
  redeemed_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE trophy_claims(
  user_id INTEGER NOT NULL REFERENCES users(id),
  identifier TEXT NOT NULL,
  sc INTEGER NOT NULL,
  claimed_at INTEGER NOT NULL,
  PRIMARY KEY(user_id, identifier)
) WITHOUT ROWID;
)SQL",
        // Tokens issued in the same second need an order of their own: the oldest goes first.
        R"SQL(
ALTER TABLE api_tokens ADD COLUMN seq INTEGER NOT NULL DEFAULT 0;
UPDATE api_tokens SET seq = (SELECT COUNT(*) FROM api_tokens o WHERE o.user_id = api_tokens.user_id AND
  (o.created_at < api_tokens.created_at OR (o.created_at = api_tokens.created_at AND o.token_hash <= api_tokens.token_hash)));
CREATE INDEX api_tokens_user_seq ON api_tokens(user_id, seq);
)SQL",
        // PostgreSQL's room for in-place updates; SQLite changes rows in place anyway.
        "",
    };
    return list;
}

// SQLite reports user_version as 0 for a file that never set it, so a new database starts with the
// first script.
int ReadVersion(SqliteConnection& c) {
    auto q = c.Sql("PRAGMA user_version");
    return q.Next() ? static_cast<int>(q.Int(0)) : 0;
}

}  // namespace

void Migrate(SqliteConnection& c) {
    // The list and the constant must grow together. A longer constant would make the loop below
    // read past the end of the list, a shorter one would leave the last scripts unused. The check
    // comes before the transaction, so a mismatch leaves the file untouched.
    if (Migrations().size() != static_cast<std::size_t>(Schema::CURRENT_VERSION))
        throw DatabaseError("the SQLite migrations do not reach the current schema version");
    // The version is read inside the write lock: a second server starting on the same new
    // file waits here and then finds the work done, instead of creating the tables again.
    c.Begin(true);
    // Begin stays outside the try: if it throws, this call has no transaction to undo.
    try {
        int version = ReadVersion(c);
        if (version > Schema::CURRENT_VERSION)
            throw DatabaseError("database schema version " + std::to_string(version) +
                                " is newer than this server understands (" +
                                std::to_string(Schema::CURRENT_VERSION) + ")");
        // A file at version 1 with a current version of 3 runs entries 1 and 2 and leaves the loop
        // with version at 3. An up-to-date file runs nothing.
        for (; version < Schema::CURRENT_VERSION; ++version) c.Exec(Migrations()[static_cast<std::size_t>(version)]);
        c.Exec("PRAGMA user_version = " + std::to_string(version));
        c.Commit();
    } catch (...) {
        // SQLite can roll back schema changes too, so a script failing halfway leaves the file at
        // its old version. A failed commit also ends up here.
        c.Rollback();
        throw;
    }
}

}  // namespace TournamentServer::SqliteSchema
