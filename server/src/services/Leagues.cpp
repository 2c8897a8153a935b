/*
 * Runs the recurring leagues: points gathered during a season, the live ranking, and prizes with
 * results once it ends. SeasonAt derives the season from the clock and the configuration, and its
 * start time identifies the league row, which AddPoints creates when first needed. CloseFinished
 * freezes places and prizes into league_results and pays them, and PendingResults hands these to
 * each player. AddPoints, CloseFinished and PendingResults open no write themselves, so the caller
 * has to provide one when they change data. Places follow the same order everywhere: more points,
 * then the earlier update, then the lower user id.
 */
#include "server/src/services/Leagues.h"

#include <numeric>

#include "server/src/services/Economy.h"
#include "server/src/common/Input.h"
#include "server/src/services/Records.h"
#include "server/src/common/TimeText.h"

namespace TournamentServer::Leagues {
namespace {

using nlohmann::json;

// The refusal text in Rankings spells this number out, so change both together.
constexpr int MAX_PAGE_SIZE = 100;

// None means that nobody has scored in that season yet, as the row is made with the first points.
std::optional<std::int64_t> LeagueId(Connection& c, std::int64_t startsAt) {
    auto q = c.Sql("SELECT id FROM leagues WHERE starts_at = ?", startsAt);
    if (!q.Next()) return std::nullopt;
    return q.Int(0);
}

// Places count from 1, and those beyond the configured list win 0.
int PrizeForPlace(const Config& c, std::int64_t place) {
    if (place < 1 || place > static_cast<std::int64_t>(c.leaguePrizes.size())) return 0;
    return c.leaguePrizes[static_cast<std::size_t>(place - 1)];
}

struct Standing {
    std::int64_t place = 0;
    int points = 0;
};

std::optional<Standing> StandingOf(Connection& c, std::int64_t leagueId, std::int64_t userId) {
    int points = 0;
    std::int64_t updated = 0;
    {
        auto q = c.Sql("SELECT points, updated_at FROM league_points WHERE league_id = ? AND user_id = ?", leagueId,
                       userId);
        if (!q.Next()) return std::nullopt;
        points = static_cast<int>(q.Int(0));
        updated = q.Int(1);
    }
    // Counts the players ahead; the user id settles the last ties, so no two share a place. With
    // 50 points from second 10, one rival on 70 and another on 50 from second 8 are ahead, which
    // gives place 3. The other rankings here sort by the same three keys and must change together
    // with this.
    auto q = c.Sql(
        "SELECT COUNT(*) FROM league_points WHERE league_id = ? AND "
        "(points > ? OR (points = ? AND (updated_at < ? OR (updated_at = ? AND user_id < ?))))",
        leagueId, points, points, updated, updated, userId);
    q.Next();
    return Standing{q.Int(0) + 1, points};
}

json Entry(Context& ctx, std::int64_t place, int points, std::int64_t uid, const std::string& name,
           std::int64_t avatar, const std::optional<std::string>& country, int level) {
    return {{"place", place},
            {"player", Records::User(ctx, uid, name, avatar, country)},
            {"level", level},
            {"points", points},
            {"prize", PrizeForPlace(ctx.config, place)}};
}

// Takes the prize as stored when the league closed, where Entry works it out from the present
// configuration.
json Placement(Context& ctx, std::int64_t place, int points, int prize, std::int64_t uid, const std::string& name,
               std::int64_t avatar, const std::optional<std::string>& country) {
    return {{"place", place},
            {"points", points},
            {"prize", prize},
            {"player", Records::User(ctx, uid, name, avatar, country)}};
}

}  // namespace

Season SeasonAt(const Config& c, std::int64_t now) {
    std::int64_t len = c.leagueLengthSeconds;
    std::int64_t offset = now - c.leagueAnchor;
    // Rounds down for moments before the anchor too, where plain division would round towards
    // zero. With a length of 100, an offset of -1 gives -(100 / 100) = -1, so the season runs from
    // -100 to 0. The end belongs to the next season.
    std::int64_t k = offset >= 0 ? offset / len : -((-offset + len - 1) / len);
    std::int64_t start = c.leagueAnchor + k * len;
    return {start, start + len};
}

void AddPoints(Context& ctx, std::int64_t userId, int points) {
    Season s = SeasonAt(ctx.config, ctx.now);
    ctx.conn.Sql("INSERT INTO leagues(starts_at, ends_at) VALUES(?, ?) ON CONFLICT DO NOTHING", s.startsAt, s.endsAt).Run();
    // The row exists after the insert above, whether it was new or not, so the result can be
    // dereferenced.
    std::int64_t leagueId = *LeagueId(ctx.conn, s.startsAt);
    // Points add up, 30 and then 20 making 50, and the update time moves with each addition. A
    // player who reaches a tie later therefore ranks behind.
    ctx.conn
        .Sql("INSERT INTO league_points(league_id, user_id, points, updated_at) VALUES(?, ?, ?, ?) "
             "ON CONFLICT(league_id, user_id) DO UPDATE SET points = league_points.points + excluded.points, "
             "updated_at = excluded.updated_at",
             leagueId, userId, points, ctx.now)
        .Run();
}

int CloseFinished(Context& ctx) {
    // The ids are collected first, so the query is finished before the loop changes the same
    // table.
    std::vector<std::int64_t> finished;
    {
        // A season ending exactly now is included, which fits SeasonAt: new points already go to
        // the next one.
        auto q = ctx.conn.Sql("SELECT id FROM leagues WHERE closed = 0 AND ends_at <= ? ORDER BY id", ctx.now);
        while (q.Next()) finished.push_back(q.Int(0));
    }
    for (std::int64_t leagueId : finished) {
        struct Row {
            std::int64_t user;
            int points;
        };
        std::vector<Row> rows;
        {
            auto q = ctx.conn.Sql(
                "SELECT user_id, points FROM league_points WHERE league_id = ? "
                "ORDER BY points DESC, updated_at, user_id",
                leagueId);
            while (q.Next()) rows.push_back({q.Int(0), static_cast<int>(q.Int(1))});
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::int64_t place = static_cast<std::int64_t>(i) + 1;
            int prize = PrizeForPlace(ctx.config, place);
            // Players without a prize get a row too, so they can be shown their place; Credit then
            // skips the 0.
            ctx.conn
                .Sql("INSERT INTO league_results(league_id, user_id, place, points, prize) VALUES(?, ?, ?, ?, ?)",
                     leagueId, rows[i].user, place, rows[i].points, prize)
                .Run();
            Economy::Credit(ctx.conn, rows[i].user, prize);
        }
        // This flag keeps the next run from paying again, so it belongs in the same write as the
        // credits.
        ctx.conn.Sql("UPDATE leagues SET closed = 1 WHERE id = ?", leagueId).Run();
    }
    return static_cast<int>(finished.size());
}

PlayerStanding LoadPlayerStanding(Context& ctx, std::int64_t userId) {
    // Every poll of the home screen asks, and on PostgreSQL each statement is a round trip.
    // The place counts as StandingOf does.
    static const std::string sql =
        std::string("SELECT ") + Records::USER_COLUMNS +
        ", CASE WHEN EXISTS (SELECT 1 FROM league_results r WHERE r.user_id = u.id AND r.delivered = 0) "
        "THEN 1 ELSE 0 END, me.points, (SELECT COUNT(*) FROM league_points o WHERE o.league_id = me.league_id AND "
        "(o.points > me.points OR (o.points = me.points AND (o.updated_at < me.updated_at OR "
        "(o.updated_at = me.updated_at AND o.user_id < me.user_id))))) "
        "FROM users u LEFT JOIN leagues l ON l.starts_at = ? "
        "LEFT JOIN league_points me ON me.league_id = l.id AND me.user_id = u.id WHERE u.id = ?";
    // The values follow the order of the question marks in the text: the season start in the join,
    // then the user.
    auto q = ctx.conn.Sql(sql, SeasonAt(ctx.config, ctx.now).startsAt, userId);
    if (!q.Next()) throw ApiError("Unknown user");
    // The extra columns come after the user's own: the undelivered flag, the points, and the
    // number of players ahead.
    constexpr int at = Records::USER_COLUMN_COUNT;
    PlayerStanding out{Records::ReadUser(q), q.Int(at) != 0, std::nullopt};
    const Records::UserRow& u = out.user;
    // Without points this season the joined row is null and the count is 0, which would read as
    // first place, so the rank stays empty.
    if (!q.IsNull(at + 1))
        out.currentRank =
            Entry(ctx, q.Int(at + 2) + 1, static_cast<int>(q.Int(at + 1)), u.id, u.name, u.avatar, u.countryCode, u.level);
    return out;
}

json Rankings(Context& ctx) {
    int pageSize = Input::RequireInt(ctx.body, "page_size");
    int page = Input::RequireInt(ctx.body, "page");
    bool aroundUser = Input::RequireBool(ctx.body, "around_user");
    if (pageSize < 1 || pageSize > MAX_PAGE_SIZE) throw ApiError("Key page_size must be between 1 and 100");
    if (page < 0) throw ApiError("Key page must not be negative");

    Season season = SeasonAt(ctx.config, ctx.now);
    json answer = {{"ends_at", FormatIsoUtc(season.endsAt)},
                   {"total_prizes", std::accumulate(ctx.config.leaguePrizes.begin(), ctx.config.leaguePrizes.end(), 0L)},
                   {"rankings", json::array()}};
    ctx.Read([&] {
        auto leagueId = LeagueId(ctx.conn, season.startsAt);
        // Before anyone has scored, the answer keeps its end time and prize total with an empty
        // list.
        if (!leagueId) return;
        auto mine = StandingOf(ctx.conn, *leagueId, ctx.userId);
        // Pages count from 0: place 37 with 10 on a page gives 36 / 10 = 3, which shows places 31
        // to 40. A caller without points gets the page asked for.
        if (aroundUser && mine) page = static_cast<int>((mine->place - 1) / pageSize);
        // Widened before multiplying, since a large page number times the page size could overflow
        // an int.
        std::int64_t offset = static_cast<std::int64_t>(page) * pageSize;
        auto q = ctx.conn.Sql(
            "SELECT lp.user_id, lp.points, u.name, u.avatar, u.country_code, u.level "
            "FROM league_points lp JOIN users u ON u.id = lp.user_id WHERE lp.league_id = ? "
            "ORDER BY lp.points DESC, lp.updated_at, lp.user_id LIMIT ? OFFSET ?",
            *leagueId, pageSize, offset);
        // Places are counted on from the offset rather than queried, which works because the rows
        // arrive in ranking order.
        std::int64_t place = offset;
        while (q.Next())
            answer["rankings"].push_back(Entry(ctx, ++place, static_cast<int>(q.Int(1)), q.Int(0), q.Text(2), q.Int(3),
                                               q.OptText(4), static_cast<int>(q.Int(5))));
        // The caller's own rank is added even when it lies outside the page.
        if (mine) {
            auto u = Records::LoadUser(ctx.conn, ctx.userId);
            answer["user_rank"] = Entry(ctx, mine->place, mine->points, u.id, u.name, u.avatar, u.countryCode, u.level);
        }
    });
    return answer;
}

// With markDelivered false this only reads, and the same results come again on the next call.
json PendingResults(Context& ctx, std::int64_t userId, bool markDelivered) {
    struct Mine {
        std::int64_t league, place;
        int points, prize;
    };
    std::vector<Mine> mine;
    {
        auto q = ctx.conn.Sql(
            "SELECT league_id, place, points, prize FROM league_results WHERE user_id = ? AND delivered = 0 "
            "ORDER BY league_id",
            userId);
        while (q.Next())
            mine.push_back({q.Int(0), q.Int(1), static_cast<int>(q.Int(2)), static_cast<int>(q.Int(3))});
    }
    json list = json::array();
    if (mine.empty()) return list;
    auto me = Records::LoadUser(ctx.conn, userId);
    for (const Mine& m : mine) {
        json placements = json::array();
        // The player's own placement leads the list, and appears a second time if it is also among
        // the top places.
        placements.push_back(Placement(ctx, m.place, m.points, m.prize, me.id, me.name, me.avatar, me.countryCode));
        auto q = ctx.conn.Sql(
            "SELECT r.place, r.points, r.prize, r.user_id, u.name, u.avatar, u.country_code "
            "FROM league_results r JOIN users u ON u.id = r.user_id WHERE r.league_id = ? ORDER BY r.place LIMIT ?",
            m.league, ctx.config.leagueTopPlacements);
        while (q.Next())
            placements.push_back(Placement(ctx, q.Int(0), static_cast<int>(q.Int(1)), static_cast<int>(q.Int(2)),
                                           q.Int(3), q.Text(4), q.Int(5), q.OptText(6)));
        list.push_back({{"placements", std::move(placements)}});
    }
    // Marks all of the user's undelivered rows, not just those listed, so reading and marking must
    // share one write; otherwise a league closed in between would be marked without being shown.
    if (markDelivered)
        ctx.conn.Sql("UPDATE league_results SET delivered = 1 WHERE user_id = ? AND delivered = 0", userId).Run();
    return list;
}

}  // namespace TournamentServer::Leagues
