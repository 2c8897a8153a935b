#pragma once
// The answer objects the game reads (users, wallets, experience, matches) built from rows.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/src/services/Context.h"

namespace TournamentServer::Records {

struct UserRow {
    std::int64_t id = 0;
    std::string name;
    std::int64_t avatar = 0;
    std::optional<std::string> countryCode;
    bool isBot = false;
    double botSkill = 0;
    std::int64_t sc = 0;
    int xp = 0;
    int level = 1;
    int winStreak = 0;
    bool payer = false;
};

// The columns of a UserRow, of the users table named `u`; ReadUser reads them from the
// columns of a row from `first` on.
inline constexpr const char* USER_COLUMNS =
    "u.id, u.name, u.avatar, u.country_code, u.is_bot, u.bot_skill, u.sc, u.xp, u.level, u.win_streak, u.payer";
constexpr int USER_COLUMN_COUNT = 11;
UserRow ReadUser(const Query& q, int first = 0);
// Throws ApiError("Unknown user") when the row is gone.
UserRow LoadUser(Connection& c, std::int64_t id);

std::string ImageUrl(const Context& ctx, const std::string& kind, const std::string& name);
std::string AvatarUrl(const Context& ctx, std::int64_t avatar);

nlohmann::json User(const Context& ctx, std::int64_t id, const std::string& name, std::int64_t avatar,
                    const std::optional<std::string>& countryCode);
nlohmann::json User(const Context& ctx, const UserRow& u);
nlohmann::json Wallet(std::int64_t sc);
nlohmann::json Xp(const Config& config, int level, int xp);
// The login answer without the token (the caller adds "api_token" when it issues one).
nlohmann::json Login(const Context& ctx, const UserRow& u);

// The match as `viewer` sees it: the viewer's own entry always, the others' once both theirs
// and the viewer's are final.
nlohmann::json Match(const Context& ctx, std::int64_t matchId, std::int64_t viewer);

// The match as Match shows it and the viewer's account, read together in one statement: one
// statement is a consistent read by itself, so an answer built from it needs no transaction
// (on PostgreSQL a transaction's start and end are two more round trips).
struct MatchAndViewer {
    nlohmann::json match;
    UserRow viewer;
};
MatchAndViewer MatchWithViewer(const Context& ctx, std::int64_t matchId, std::int64_t viewer);

}  // namespace TournamentServer::Records
