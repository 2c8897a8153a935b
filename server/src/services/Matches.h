#pragma once
// Matches of a tournament: two players on one seed, each playing on their own time.
// A start charges the entry fee and joins the oldest match of the tournament that waits
// for a second player, or opens a new one. When nobody joins within the configured wait a
// bot steps in; a match still waiting when it expires is refunded.
#include <nlohmann/json.hpp>

#include "server/src/services/Context.h"

namespace TournamentServer::Matches {

nlohmann::json StartMatch(Context& ctx);
nlohmann::json UpdateScore(Context& ctx);
nlohmann::json SubmitScore(Context& ctx);
nlohmann::json AbortMatch(Context& ctx);
nlohmann::json Updates(Context& ctx);
// What an "/updates" answer shows that moves with the clock alone, not with the data: the
// league season of the moment (seconds since 1970 of its start).
std::int64_t UpdatesMoment(const Context& ctx);

// Maintenance, each inside a write transaction; they return how many matches they touched.
int JoinDueBots(Context& ctx);
int ExpireDue(Context& ctx);
// Makes sure every configured bot has its account.
void EnsureBots(Context& ctx);

}  // namespace TournamentServer::Matches
