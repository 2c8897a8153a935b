#pragma once
// The database schema, versioned with SQLite's user_version and brought up to date
// step by step when the server opens a database.
namespace TournamentServer {
class Connection;
namespace Schema {

// The schema version this server writes.
int CurrentVersion();
// Applies every missing migration, each in its own transaction. Refuses a database
// written by a newer server (DatabaseError), so an old binary never damages it.
void Migrate(Connection& c);

}  // namespace Schema
}  // namespace TournamentServer
