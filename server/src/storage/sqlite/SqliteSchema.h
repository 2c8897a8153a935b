#pragma once
// The SQLite schema, versioned with the file's user_version.
namespace TournamentServer {
class SqliteConnection;
namespace SqliteSchema {

// Applies every missing migration in one transaction that holds the write lock from the
// reading of the version on. Throws DatabaseError on a file of a newer server.
void Migrate(SqliteConnection& writer);

}  // namespace SqliteSchema
}  // namespace TournamentServer
