#pragma once
// Accounts: anonymous device accounts with personal tokens, sandbox Google accounts, and
// the API tokens every other call is signed with. Tokens are 256 random bits; only their
// SHA-256 digests are stored.
#include <nlohmann/json.hpp>

#include "server/src/services/Context.h"

namespace TournamentServer::Accounts {

nlohmann::json RegisterAnonymous(Context& ctx);
nlohmann::json LoginAnonymous(Context& ctx);
nlohmann::json LoginGooglePlay(Context& ctx);
nlohmann::json Login(Context& ctx);

// Sets ctx.userId from the body's "api_token"; throws ApiError when it is missing or unknown.
void Authenticate(Context& ctx);
// The user behind the body's api_token, or 0 (no error) when there is none or it is unknown.
std::int64_t TryAuthenticate(Context& ctx);

}  // namespace TournamentServer::Accounts
