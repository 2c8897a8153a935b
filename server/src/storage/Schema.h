#pragma once
// The schema version this server writes. Both storages keep a migration list of this length,
// each step turning version i into i + 1, and refuse a database written by a newer server
// (DatabaseError), so an old binary never damages it.
namespace TournamentServer::Schema {

inline constexpr int CURRENT_VERSION = 3;
inline int CurrentVersion() { return CURRENT_VERSION; }

}  // namespace TournamentServer::Schema
