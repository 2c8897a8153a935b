#pragma once
// The PostgreSQL schema, versioned in its schema_version table.
namespace TournamentServer {
class PostgresConnection;
namespace PostgresSchema {

// Advisory lock keys, the same in every instance (any fixed 64-bit numbers would do).
inline constexpr long long MIGRATION_LOCK = 0x4461727473010001LL;
inline constexpr long long MAINTENANCE_LOCK = 0x4461727473010002LL;
inline constexpr long long WRITERS_LOCK = 0x4461727473010003LL;

// Applies every missing migration in one transaction that holds MIGRATION_LOCK from the
// reading of the version on. Throws DatabaseError on a database of a newer server.
void Migrate(PostgresConnection& c);

}  // namespace PostgresSchema
}  // namespace TournamentServer
