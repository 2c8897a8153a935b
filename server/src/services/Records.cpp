#include "server/src/services/Records.h"

#include <vector>

#include "server/src/common/Input.h"
#include "server/src/services/Progression.h"

namespace TournamentServer::Records {

using nlohmann::json;

UserRow ReadUser(const Query& q, int first) {
    UserRow u;
    u.id = q.Int(first);
    u.name = q.Text(first + 1);
    u.avatar = q.Int(first + 2);
    u.countryCode = q.OptText(first + 3);
    u.isBot = q.Int(first + 4) != 0;
    u.botSkill = q.IsNull(first + 5) ? 0.0 : q.Real(first + 5);
    u.sc = q.Int(first + 6);
    u.xp = static_cast<int>(q.Int(first + 7));
    u.level = static_cast<int>(q.Int(first + 8));
    u.winStreak = static_cast<int>(q.Int(first + 9));
    u.payer = q.Int(first + 10) != 0;
    return u;
}

UserRow LoadUser(Connection& c, std::int64_t id) {
    auto q = c.Sql(std::string("SELECT ") + USER_COLUMNS + " FROM users u WHERE u.id = ?", id);
    if (!q.Next()) throw ApiError("Unknown user");
    return ReadUser(q);
}

std::string ImageUrl(const Context& ctx, const std::string& kind, const std::string& name) {
    return ctx.baseUrl + "/images/" + kind + "/" + name + ".png";
}

std::string AvatarUrl(const Context& ctx, std::int64_t avatar) {
    return ImageUrl(ctx, "avatar", std::to_string(avatar));
}

json User(const Context& ctx, std::int64_t id, const std::string& name, std::int64_t avatar,
          const std::optional<std::string>& countryCode) {
    json u = {{"id", id}, {"name", name}, {"avatar_url", AvatarUrl(ctx, avatar)}};
    u["country_code"] = countryCode ? json(*countryCode) : json(nullptr);
    return u;
}

json User(const Context& ctx, const UserRow& u) { return User(ctx, u.id, u.name, u.avatar, u.countryCode); }

json Wallet(std::int64_t sc) { return {{"sc", sc}}; }

json Xp(const Config& config, int level, int xp) {
    int need = Progression::XpNeeded(config, level);
    // "progress" must reach the game as a JSON number with a fraction: keep it a double.
    double progress = static_cast<double>(xp) / static_cast<double>(need);
    return {{"level", level},
            {"progress", progress},
            {"sc_reward", Progression::LevelReward(config, level)},
            {"xp_to_next_level", need - xp}};
}

json Login(const Context& ctx, const UserRow& u) {
    return {{"user", User(ctx, u)}, {"wallet", Wallet(u.sc)}, {"xp", Xp(ctx.config, u.level, u.xp)}, {"payer", u.payer}};
}

namespace {

// A match's columns and its seats', one row per seat in slot order; BuildMatch reads them
// from the first columns.
constexpr const char* MATCH_COLUMNS =
    "m.status, m.seed, m.prize, p.user_id, p.state, p.score, p.sc_won, p.xp_won, p.league_points_won, "
    "p.win_streak, p.level, u.name, u.avatar, u.country_code, u.win_streak, u.level";
constexpr int MATCH_COLUMN_COUNT = 16;
constexpr const char* MATCH_TABLES =
    " FROM matches m JOIN participants p ON p.match_id = m.id JOIN users u ON u.id = p.user_id";

// From `p` standing on the match's first row; reads the rest of its rows.
json BuildMatch(const Context& ctx, std::int64_t matchId, std::int64_t viewer, Query& p) {
    std::string status = p.Text(0);
    json match = {{"id", matchId}, {"random_seed", p.Int(1)}, {"prize", p.Int(2)}};

    struct Entry {
        std::int64_t user;
        std::string state;
        json record;
    };
    std::vector<Entry> entries;
    std::string viewerState;
    do {
        std::int64_t uid = p.Int(3);
        if (uid == viewer) viewerState = p.Text(4);
        entries.push_back({uid, p.Text(4),
                           {
                               {"player", User(ctx, uid, p.Text(11), p.Int(12), p.OptText(13))},
                               {"score", p.IsNull(5) ? 0 : p.Int(5)},
                               {"sc_won", p.Int(6)},
                               {"xp_won", p.Int(7)},
                               {"league_points_won", p.Int(8)},
                               {"win_streak", p.IsNull(9) ? p.Int(14) : p.Int(9)},
                               {"level", p.IsNull(10) ? p.Int(15) : p.Int(10)},
                           }});
    } while (p.Next());
    // Another player's score shows only once the viewer's own is final: whoever still plays
    // must not learn what to beat.
    bool viewerDone = viewerState == "submitted" || viewerState == "aborted" || status != "open";
    json scores = json::array();
    for (Entry& e : entries) {
        bool final = e.state == "submitted" || (status == "complete" && e.state != "aborted");
        if (e.user == viewer || (final && viewerDone)) scores.push_back(std::move(e.record));
    }
    if (viewerState == "aborted") status = "aborted";
    match["status"] = status;
    match["player_scores"] = std::move(scores);
    return match;
}

}  // namespace

json Match(const Context& ctx, std::int64_t matchId, std::int64_t viewer) {
    // One statement for the match and its seats: every answer that lists matches runs it
    // once per match, and on PostgreSQL each statement is a round trip.
    static const std::string sql = std::string("SELECT ") + MATCH_COLUMNS + MATCH_TABLES + " WHERE m.id = ? ORDER BY p.slot";
    auto p = ctx.conn.Sql(sql, matchId);
    // A match is opened together with its first seat, so a match without rows is unknown.
    if (!p.Next()) throw ApiError("Unknown match");
    return BuildMatch(ctx, matchId, viewer, p);
}

MatchAndViewer MatchWithViewer(const Context& ctx, std::int64_t matchId, std::int64_t viewer) {
    // The viewer's columns ride along on every seat's row.
    static const std::string sql = [] {
        std::string mine = USER_COLUMNS;
        for (std::size_t at = mine.find("u."); at != std::string::npos; at = mine.find("u.", at + 3))
            mine.replace(at, 2, "me.");
        return std::string("SELECT ") + MATCH_COLUMNS + ", " + mine + MATCH_TABLES +
               " CROSS JOIN users me WHERE m.id = ? AND me.id = ? ORDER BY p.slot";
    }();
    auto p = ctx.conn.Sql(sql, matchId, viewer);
    if (!p.Next()) throw ApiError("Unknown match");
    UserRow me = ReadUser(p, MATCH_COLUMN_COUNT);
    return {BuildMatch(ctx, matchId, viewer, p), std::move(me)};
}

}  // namespace TournamentServer::Records
