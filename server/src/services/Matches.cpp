/*
 * Carries a match from the paid start through running and final scores to payout, abort or expiry,
 * keeping its state in the matches and participants rows. A start takes a free second seat or
 * opens a match and notes when a bot is due. A last final score, a joining bot and the expiry of a
 * full match all end in Complete, which reads the seats again, so scores must be stored before it
 * runs. Aborted seats stay in the table but are filtered out by Active wherever players are
 * counted or paid. The seen flag on a seat decides whether Updates still has to show a finished
 * match.
 */
#include "server/src/services/Matches.h"

#include <algorithm>

#include "server/src/services/Bot.h"
#include "server/src/common/Crypto.h"
#include "server/src/services/Economy.h"
#include "server/src/common/Input.h"
#include "server/src/services/Leagues.h"
#include "server/src/services/Progression.h"
#include "server/src/services/Records.h"
#include "server/src/services/ScoreLimits.h"

namespace TournamentServer::Matches {
namespace {

using nlohmann::json;

constexpr int RANDOM_AVATARS = 8;
// Applies to finished and open matches separately, so one answer can list up to 100.
constexpr int MAX_LISTED = 50;

// One participant with the bot flag of its account. The state is "playing", "submitted" or
// "aborted", and the score stays empty until a first one is sent.
struct Seat {
    std::int64_t user = 0;
    std::string state;
    std::optional<std::int64_t> score;
    std::int64_t feePaid = 0;
    bool isBot = false;
    std::int64_t joinedAt = 0;
};

std::vector<Seat> Seats(Connection& c, std::int64_t matchId) {
    std::vector<Seat> seats;
    // The column order must match the field order of Seat, because each row is filled in by
    // position.
    auto q = c.Sql(
        "SELECT p.user_id, p.state, p.score, p.fee_paid, u.is_bot, p.joined_at FROM participants p "
        "JOIN users u ON u.id = p.user_id WHERE p.match_id = ? ORDER BY p.slot",
        matchId);
    while (q.Next()) seats.push_back({q.Int(0), q.Text(1), q.OptInt(2), q.Int(3), q.Int(4) != 0, q.Int(5)});
    return seats;
}

// Returns copies, so later changes to the original seats do not show in the result.
std::vector<Seat> Active(const std::vector<Seat>& seats) {
    std::vector<Seat> out;
    for (auto& s : seats)
        if (s.state != "aborted") out.push_back(s);
    return out;
}

// The status moves from "open" to "complete", "aborted" or "expired". An empty botAt means that no
// bot is scheduled.
struct MatchRow {
    std::string status;
    std::int64_t seed = 0;
    std::int64_t prize = 0;
    std::optional<std::int64_t> botAt;
};

std::optional<MatchRow> LoadMatch(Connection& c, std::int64_t id) {
    auto q = c.Sql("SELECT status, seed, prize, bot_at FROM matches WHERE id = ?", id);
    if (!q.Next()) return std::nullopt;
    return MatchRow{q.Text(0), q.Int(1), q.Int(2), q.OptInt(3)};
}

struct MatchWithSeats {
    MatchRow match;
    std::vector<Seat> seats;  // in slot order
};

// The match and its seats in one statement: a score or an abort checks both, and on
// PostgreSQL every statement is a round trip.
std::optional<MatchWithSeats> LoadWithSeats(Connection& c, std::int64_t id) {
    auto q = c.Sql(
        "SELECT m.status, m.seed, m.prize, m.bot_at, p.user_id, p.state, p.score, p.fee_paid, u.is_bot, p.joined_at "
        "FROM matches m JOIN participants p ON p.match_id = m.id JOIN users u ON u.id = p.user_id "
        "WHERE m.id = ? ORDER BY p.slot",
        id);
    // A match is opened together with its first seat: no rows, no match.
    if (!q.Next()) return std::nullopt;
    MatchWithSeats out{{q.Text(0), q.Int(1), q.Int(2), q.OptInt(3)}, {}};
    // The check above already stands on the first row, so it must be stored before moving to the
    // next one.
    do {
        out.seats.push_back({q.Int(4), q.Text(5), q.OptInt(6), q.Int(7), q.Int(8) != 0, q.Int(9)});
    } while (q.Next());
    return out;
}

// An empty result is stored as NULL, which the search for due bots skips.
std::optional<std::int64_t> BotAt(const Context& ctx) {
    if (!ctx.config.botsEnabled) return std::nullopt;
    return ctx.now + ctx.config.botWaitSeconds;
}

// Counts on from the highest slot, not from the number of active seats, because aborted seats keep
// theirs. With slot 0 aborted and slot 1 playing, the next is 2; an empty match gives 0.
int NextSlot(Connection& c, std::int64_t matchId) {
    auto q = c.Sql("SELECT COALESCE(MAX(slot), -1) + 1 FROM participants WHERE match_id = ?", matchId);
    q.Next();
    return static_cast<int>(q.Int(0));
}

// Pays out and closes the match without checking its status, so callers must make sure that it is
// open and that the scores are final. Only the prize is taken from `m`.
void Complete(Context& ctx, std::int64_t matchId, const MatchRow& m) {
    auto seats = Active(Seats(ctx.conn, matchId));
    std::int64_t best = 0;
    for (auto& s : seats) best = std::max(best, s.score.value_or(0));
    auto winners = std::count_if(seats.begin(), seats.end(), [&](const Seat& s) { return s.score.value_or(0) == best; });
    // A draw means that every active seat has the best score. Scores of 500 and 500 draw, 500 and
    // 300 do not, and two zeros draw as well.
    bool draw = winners == static_cast<long>(seats.size());
    const Config& cfg = ctx.config;

    for (auto& s : seats) {
        auto u = Records::LoadUser(ctx.conn, s.user);
        if (s.isBot) {
            // A bot gets no currency, experience or league points; its seat only records the level
            // to show beside the result.
            ctx.conn.Sql("UPDATE participants SET win_streak = 0, level = ? WHERE match_id = ? AND user_id = ?",
                         u.level, matchId, s.user)
                .Run();
            continue;
        }
        bool won = !draw && s.score.value_or(0) == best;
        // The half is rounded down: a prize of 101 gives each player 50 on a draw.
        std::int64_t scWon = won ? m.prize : draw ? m.prize / 2 : 0;
        int xpGain = won ? cfg.xpWin : draw ? cfg.xpDraw : cfg.xpLoss;
        int points = won ? cfg.leaguePointsWin : draw ? cfg.leaguePointsDraw : cfg.leaguePointsLoss;
        // A draw keeps the streak as it was, and a loss sets it back to zero.
        int streak = won ? u.winStreak + 1 : draw ? u.winStreak : 0;
        int shownStreak = streak;
        std::int64_t bonus = 0;
        // With a goal of 3, a player on 2 who wins gets the bonus, the match shows 3 and the
        // account restarts at 0.
        if (won && streak >= cfg.streakBonusCount) {
            // The goal is reached: pay the bonus and start counting again.
            bonus = cfg.streakBonusSc;
            shownStreak = cfg.streakBonusCount;
            streak = 0;
        }
        auto xp = Progression::AddXp(cfg, u.level, u.xp, xpGain);
        ctx.conn.Sql("UPDATE users SET xp = ?, level = ?, win_streak = ? WHERE id = ?", xp.xp, xp.level, streak, s.user)
            .Run();
        // Prize, streak bonus and level rewards go to the balance in one credit, while the seat's
        // sc_won below holds the prize share alone.
        Economy::Credit(ctx.conn, s.user, scWon + bonus + xp.rewardsSc);
        // Keeps the result as it stood at this match, so later changes to the player's level or
        // streak do not alter what it shows.
        ctx.conn
            .Sql("UPDATE participants SET sc_won = ?, xp_won = ?, league_points_won = ?, win_streak = ?, level = ? "
                 "WHERE match_id = ? AND user_id = ?",
                 scWon, xpGain, points, shownStreak, xp.level, matchId, s.user)
            .Run();
        if (points > 0) Leagues::AddPoints(ctx, s.user, points);
    }
    // Leaving "open" keeps the expiry and bot searches from picking the match up again, which
    // would pay it twice.
    ctx.conn
        .Sql("UPDATE matches SET status = 'complete', completed_at = ?, waiting = 0, bot_at = NULL WHERE id = ?",
             ctx.now, matchId)
        .Run();
}

// Completes the match when two players are in and both have their final score.
bool TryComplete(Context& ctx, std::int64_t matchId) {
    // Status and seats are read afresh, so this sees rows written earlier in the same transaction.
    // It changes nothing unless the match is open.
    auto m = LoadMatch(ctx.conn, matchId);
    if (!m || m->status != "open") return false;
    auto seats = Active(Seats(ctx.conn, matchId));
    if (seats.size() < 2) return false;
    for (auto& s : seats)
        if (s.state != "submitted") return false;
    Complete(ctx, matchId, *m);
    return true;
}

// Seats a bot with its score already final. The match completes at once if the human has
// submitted; otherwise it stays open until they do.
void JoinBot(Context& ctx, std::int64_t matchId, const MatchRow& m) {
    const auto& bots = ctx.config.bots;
    // The seed picks the bot, so a match gets the same one while the configured list is unchanged.
    // With 5 bots, seed 12 takes index 2.
    const BotConfig& bot = bots[static_cast<std::uint64_t>(m.seed) % bots.size()];
    std::int64_t botId = 0;
    double skill = bot.skill;
    {
        auto q = ctx.conn.Sql("SELECT id FROM users WHERE is_bot = 1 AND name = ?", bot.name);
        // The account must exist before a bot can play; EnsureBots creates it.
        if (!q.Next()) throw std::runtime_error("bot account missing");
        botId = q.Int(0);
    }
    // Mixing the account id into the seed gives different bots different play values on the same
    // match seed.
    auto play = Bot::PlayMatch(m.seed, skill, static_cast<std::uint64_t>(m.seed) ^ (static_cast<std::uint64_t>(botId) * 0x9E3779B97F4A7C15ull));
    ctx.conn
        .Sql("INSERT INTO participants(match_id, user_id, slot, state, score, joined_at) VALUES(?, ?, ?, 'submitted', ?, ?)",
             matchId, botId, NextSlot(ctx.conn, matchId), play.score, ctx.now)
        .Run();
    // Closes the seat to other players and stops the bot from being scheduled again.
    ctx.conn.Sql("UPDATE matches SET waiting = 0, bot_at = NULL WHERE id = ?", matchId).Run();
    TryComplete(ctx, matchId);
}

json RandomAvatars(const Context& ctx) {
    json list = json::array();
    // One random draw starts the sequence, and each further avatar comes from a multiply and add
    // step whose unsigned overflow simply wraps. The remainder keeps numbers within 0 to 99999.
    std::uint64_t r = Crypto::RandomUInt64();
    for (int i = 0; i < RANDOM_AVATARS; ++i) {
        list.push_back(Records::AvatarUrl(ctx, static_cast<std::int64_t>(r % 100000)));
        r = r * 6364136223846793005ull + 1442695040888963407ull;
    }
    return list;
}

json ScoreAnswer(Context& ctx, std::int64_t matchId) {
    // Match and viewer come from one call after the write, so wallet, experience and streak
    // already include a payout made by this score.
    auto [match, u] = Records::MatchWithViewer(ctx, matchId, ctx.userId);
    return {{"match", std::move(match)},
            {"wallet", Records::Wallet(u.sc)},
            {"xp", Records::Xp(ctx.config, u.level, u.xp)},
            {"win_streak", u.winStreak},
            {"win_streak_bonus_sc", ctx.config.streakBonusSc},
            {"win_streak_bonus_count", ctx.config.streakBonusCount}};
}

struct ScoreInput {
    int matchId;
    int score;
    std::optional<std::string> gameData;
};

// Checks the shape of the request before a transaction is opened. The limit here is the general
// one; the limit for the seed needs the match and follows in CheckPlausible.
ScoreInput ReadScore(const Context& ctx) {
    ScoreInput in{Input::RequireInt(ctx.body, "match_id"), Input::RequireInt(ctx.body, "score"), std::nullopt};
    if (in.score < 0 || in.score > Bot::MAX_MATCH_SCORE) throw ApiError("Key score is out of range");
    auto it = ctx.body.find("game_data");
    // A missing key and an explicit null both leave gameData empty, and the update then keeps what
    // is stored.
    if (it != ctx.body.end() && !it->is_null()) {
        if (!it->is_array()) throw ApiError("Key game_data must be a list");
        for (auto& e : *it)
            if (!e.is_object()) throw ApiError("Key game_data must be a list of objects");
        in.gameData = it->dump();
    }
    return in;
}

// The caller's seat in an open match, or the error that explains why there is none.
Seat& OpenSeat(Context& ctx, std::optional<MatchWithSeats>& found, const char* scoredError) {
    // The result points into `found`, which must outlive it. Changes made through it are seen by
    // later reads of found->seats.
    Seat* mine = nullptr;
    if (found)
        for (auto& s : found->seats)
            if (s.user == ctx.userId) mine = &s;
    if (!mine) throw ApiError("Unknown match");
    // Tested before the match status, so repeating a submit on a completed match reports the score
    // as already given, not the match as closed.
    if (mine->state == "submitted") throw ApiError(scoredError);
    if (found->match.status != "open" || mine->state != "playing") throw ApiError("Match is not open");
    return *mine;
}

// A score no real match of this seed could reach, or a whole match finished faster than it
// can be played, is made up.
void CheckPlausible(const Context& ctx, const ScoreInput& in, bool final, std::int64_t seed, std::int64_t joinedAt) {
    if (in.score > ScoreLimits::MaxScore(seed)) throw ApiError("Score is higher than this match allows");
    // With a minimum of 60 seconds, a player who joined at 1000 is refused at 1059 and accepted at
    // 1060. A final score of zero may come at any time, and running scores are not timed.
    if (final && in.score > 0 && ctx.now - joinedAt < ctx.config.fastestMatchSeconds)
        throw ApiError("Final score came sooner than a match can be played");
}

json Score(Context& ctx, bool final) {
    ScoreInput in = ReadScore(ctx);
    json answer;
    ctx.WriteThenRead([&] {
        auto found = LoadWithSeats(ctx.conn, in.matchId);
        Seat& mine = OpenSeat(ctx, found, "Score already submitted");
        CheckPlausible(ctx, in, final, found->match.seed, mine.joinedAt);
        // A running score may be sent repeatedly and replaces the last one, even with a lower
        // value. Only a final one changes the state.
        ctx.conn
            .Sql("UPDATE participants SET score = ?, game_data = COALESCE(?, game_data), state = ? "
                 "WHERE match_id = ? AND user_id = ?",
                 in.score, in.gameData, final ? "submitted" : "playing", in.matchId, ctx.userId)
            .Run();
        if (!final) return;
        // The seats were loaded before the update, so the copy is brought in line with the row;
        // otherwise the check below would still find the caller playing.
        mine.state = "submitted";
        mine.score = in.score;
        const MatchRow& m = found->match;
        auto active = Active(found->seats);
        bool complete = false;
        // A bot whose time has come joins right here, so the player need not wait for the next
        // maintenance run.
        if (active.size() == 1 && m.botAt && *m.botAt <= ctx.now) {
            JoinBot(ctx, in.matchId, m);
            // `m` still holds the status from before the bot joined, so it has to be read again.
            complete = LoadMatch(ctx.conn, in.matchId)->status == "complete";
        } else if (active.size() >= 2 && std::all_of(active.begin(), active.end(), [](const Seat& s) {
                       return s.state == "submitted";
                   })) {
            Complete(ctx, in.matchId, m);
            complete = true;
        }
        // The answer to this call already shows the result, so Updates must not present it to the
        // caller again. The opponent's flag is left alone.
        if (complete)
            ctx.conn.Sql("UPDATE participants SET seen = 1 WHERE match_id = ? AND user_id = ?", in.matchId, ctx.userId)
                .Run();
    }, [&] { answer = ScoreAnswer(ctx, in.matchId); });  // one statement, see WriteThenRead
    return answer;
}

// Collects the ids before the caller starts changing the rows that the query selects by.
std::vector<std::int64_t> Ids(Query q) {
    std::vector<std::int64_t> ids;
    while (q.Next()) ids.push_back(q.Int(0));
    return ids;
}

// The caller's finished matches not yet shown (ascending) and open ones (the newest), in one
// statement.
constexpr const char* LISTED_SQL =
    "SELECT match_id, 0 FROM (SELECT p.match_id FROM participants p JOIN matches m ON m.id = p.match_id "
    "WHERE p.user_id = ? AND p.seen = 0 AND (m.status <> 'open' OR p.state = 'aborted') "
    "ORDER BY p.match_id LIMIT ?) AS unseen "
    "UNION ALL "
    "SELECT match_id, 1 FROM (SELECT p.match_id FROM participants p JOIN matches m ON m.id = p.match_id "
    "WHERE p.user_id = ? AND m.status = 'open' AND p.state <> 'aborted' ORDER BY p.match_id DESC LIMIT ?) AS running";

// The answer, or none when `mark` is false and the answer would show something for the
// first time (a finished match, a season's result): that answer must mark them as shown
// and so is a write.
std::optional<json> BuildUpdates(Context& ctx, bool mark) {
    // An aborted seat counts as finished for its player even while the match itself goes on with
    // someone else.
    std::vector<std::int64_t> unseen, open;
    {
        auto q = ctx.conn.Sql(LISTED_SQL, ctx.userId, MAX_LISTED, ctx.userId, MAX_LISTED);
        while (q.Next()) (q.Int(1) == 0 ? unseen : open).push_back(q.Int(0));
    }
    // Stops early, before the more costly reads, since this answer would have to be built again as
    // a write.
    if (!mark && !unseen.empty()) return std::nullopt;
    // Read before the matches are marked as shown: a finished match's points are already in.
    auto me = Leagues::LoadPlayerStanding(ctx, ctx.userId);
    if (!mark && me.resultsPending) return std::nullopt;
    // This marks the season results as delivered, so it may only run inside the write transaction
    // that `mark` stands for.
    json placements = mark ? Leagues::PendingResults(ctx, ctx.userId, true) : json::array();
    std::sort(unseen.begin(), unseen.end());
    // The open matches arrive newest first, so that the limit drops the oldest, and are put back
    // in ascending order here.
    std::sort(open.begin(), open.end());
    json matches = json::array();
    for (auto id : unseen) matches.push_back(Records::Match(ctx, id, ctx.userId));
    for (auto id : open) matches.push_back(Records::Match(ctx, id, ctx.userId));
    // Only the listed matches are marked. With 60 unseen ones, the first answer shows and marks
    // 50, and the next brings the other 10.
    if (mark)
        for (auto id : unseen)
            ctx.conn.Sql("UPDATE participants SET seen = 1 WHERE match_id = ? AND user_id = ?", id, ctx.userId).Run();

    const Records::UserRow& u = me.user;
    json answer = {{"matches", std::move(matches)},
                   {"league_placements", std::move(placements)},
                   {"wallet", Records::Wallet(u.sc)},
                   {"xp", Records::Xp(ctx.config, u.level, u.xp)},
                   {"win_streak", u.winStreak},
                   {"win_streak_bonus_sc", ctx.config.streakBonusSc},
                   {"win_streak_bonus_count", ctx.config.streakBonusCount}};
    if (me.currentRank) answer["current_league_rank"] = std::move(*me.currentRank);
    return answer;
}

}  // namespace

json StartMatch(Context& ctx) {
    int tid = Input::RequireInt(ctx.body, "tournament_info_id");
    const TournamentConfig* t = ctx.config.FindTournament(tid);
    if (!t) throw ApiError("Unknown tournament");
    struct Started {
        std::int64_t matchId = 0;
        std::optional<std::string> gameData;
    };
    Started started;
    std::optional<Records::MatchAndViewer> shown;
    ctx.WriteThenRead([&] {
        // The fee is charged in the same write block that takes the seat, so charge and seat
        // belong together.
        Economy::Debit(ctx.conn, ctx.userId, t->entryFee);
        Started& out = started;
        // If the block is run again, nothing from the earlier run carries over.
        out = {};
        std::optional<std::int64_t> joined;
        {
            // The oldest waiting match wins, with the id settling equal times. Having any seat in
            // it rules it out, even an aborted one, so players never meet themselves or return to
            // a match they left.
            auto q = ctx.conn.Sql(
                "SELECT m.id FROM matches m WHERE m.tournament_id = ? AND m.waiting = 1 AND m.status = 'open' "
                "AND m.expires_at > ? AND NOT EXISTS "
                "(SELECT 1 FROM participants p WHERE p.match_id = m.id AND p.user_id = ?) "
                "ORDER BY m.created_at, m.id LIMIT 1",
                tid, ctx.now, ctx.userId);
            if (q.Next()) joined = q.Int(0);
        }
        if (joined) {
            out.matchId = *joined;
            {
                // Only the recording of a player who has finished is handed to the newcomer; a
                // running or aborted one is passed over.
                auto q = ctx.conn.Sql(
                    "SELECT game_data FROM participants WHERE match_id = ? AND state = 'submitted' AND game_data IS NOT NULL "
                    "ORDER BY slot LIMIT 1",
                    out.matchId);
                if (q.Next()) out.gameData = q.Text(0);
            }
            ctx.conn
                .Sql("INSERT INTO participants(match_id, user_id, slot, state, fee_paid, joined_at) "
                     "VALUES(?, ?, ?, 'playing', ?, ?)",
                     out.matchId, ctx.userId, NextSlot(ctx.conn, out.matchId), t->entryFee, ctx.now)
                .Run();
            // Takes the match out of the search for free seats and cancels the bot that was due.
            ctx.conn.Sql("UPDATE matches SET waiting = 0, bot_at = NULL WHERE id = ?", out.matchId).Run();
        } else {
            {
                auto q = ctx.conn.Sql(
                    "INSERT INTO matches(tournament_id, seed, entry_fee, prize, status, waiting, created_at, expires_at, "
                    "bot_at) VALUES(?, ?, ?, ?, 'open', 1, ?, ?, ?) RETURNING id",
                    tid, Bot::FreshSeed(), t->entryFee, t->prize, ctx.now, ctx.now + ctx.config.matchExpirySeconds,
                    BotAt(ctx));
                if (!q.Next()) throw std::runtime_error("new match without id");
                out.matchId = q.Int(0);
            }
            ctx.conn
                .Sql("INSERT INTO participants(match_id, user_id, slot, state, fee_paid, joined_at) "
                     "VALUES(?, ?, 0, 'playing', ?, ?)",
                     out.matchId, ctx.userId, t->entryFee, ctx.now)
                .Run();
            // With the wait switched off the bot is the opponent straight away.
            if (ctx.config.botsEnabled && ctx.config.botWaitSeconds == 0)
                JoinBot(ctx, out.matchId, *LoadMatch(ctx.conn, out.matchId));
        }
    }, [&] { shown = Records::MatchWithViewer(ctx, started.matchId, ctx.userId); });  // see WriteThenRead
    // Parsing without exceptions turns unreadable text into a discarded value, which is not an
    // array and so becomes an empty list.
    json gameData = started.gameData ? json::parse(*started.gameData, nullptr, false) : json::array();
    if (!gameData.is_array()) gameData = json::array();
    return json{{"match", std::move(shown->match)},
                {"wallet", Records::Wallet(shown->viewer.sc)},
                {"random_avatar_urls", RandomAvatars(ctx)},
                {"game_data", std::move(gameData)}};
}

json UpdateScore(Context& ctx) { return Score(ctx, false); }
json SubmitScore(Context& ctx) { return Score(ctx, true); }

json AbortMatch(Context& ctx) {
    int matchId = Input::RequireInt(ctx.body, "match_id");
    return ctx.Write([&] {
        auto found = LoadWithSeats(ctx.conn, matchId);
        Seat mine = OpenSeat(ctx, found, "Match already scored");
        // OpenSeat only refuses final scores. A single running score is enough to rule out a
        // refund too.
        if (mine.score) throw ApiError("Match already scored");
        Economy::Credit(ctx.conn, ctx.userId, mine.feePaid);
        ctx.conn.Sql("UPDATE participants SET state = 'aborted' WHERE match_id = ? AND user_id = ?", matchId, ctx.userId)
            .Run();
        // Read again after the update, so the caller's own seat is no longer among the active
        // ones.
        auto rest = Active(Seats(ctx.conn, matchId));
        bool humanLeft = std::any_of(rest.begin(), rest.end(), [](const Seat& s) { return !s.isBot; });
        // A bot alone cannot keep a match going, so it closes when the last human leaves.
        if (!humanLeft) {
            ctx.conn.Sql("UPDATE matches SET status = 'aborted', waiting = 0, bot_at = NULL WHERE id = ?", matchId).Run();
        } else if (rest.size() == 1) {
            // The other player keeps the match and waits for a new opponent.
            ctx.conn.Sql("UPDATE matches SET waiting = 1, bot_at = ? WHERE id = ?", BotAt(ctx), matchId).Run();
        }
        return json{{"wallet", Records::Wallet(Economy::Balance(ctx.conn, ctx.userId))}};
    });
}

json Updates(Context& ctx) {
    // The steady poll of the home screen changes nothing and is answered from one snapshot.
    if (auto steady = ctx.Read([&] { return BuildUpdates(ctx, false); })) {
        ctx.reusable = true;
        return std::move(*steady);
    }
    // With `mark` set, neither early return applies, so there is always a value to take.
    return ctx.Write([&] { return std::move(*BuildUpdates(ctx, true)); });
}

std::int64_t UpdatesMoment(const Context& ctx) { return Leagues::SeasonAt(ctx.config, ctx.now).startsAt; }

int JoinDueBots(Context& ctx) {
    if (!ctx.config.botsEnabled) return 0;
    auto due = Ids(ctx.conn.Sql(
        "SELECT id FROM matches WHERE bot_at IS NOT NULL AND bot_at <= ? AND status = 'open' AND waiting = 1 ORDER BY id",
        ctx.now));
    for (auto id : due) JoinBot(ctx, id, *LoadMatch(ctx.conn, id));
    return static_cast<int>(due.size());
}

int ExpireDue(Context& ctx) {
    auto due = Ids(ctx.conn.Sql("SELECT id FROM matches WHERE status = 'open' AND expires_at <= ? ORDER BY id", ctx.now));
    for (auto id : due) {
        auto seats = Active(Seats(ctx.conn, id));
        // Without an opponent there is no winner: a remaining player gets the fee back, even if
        // they had submitted. An aborted seat was refunded when it was left and is not paid again.
        if (seats.size() <= 1) {
            for (auto& s : seats) Economy::Credit(ctx.conn, s.user, s.feePaid);
            ctx.conn.Sql("UPDATE matches SET status = 'expired', waiting = 0, bot_at = NULL, completed_at = ? WHERE id = ?",
                         ctx.now, id)
                .Run();
        } else {
            // Both players are in: whoever did not submit keeps the last running score they sent.
            ctx.conn
                .Sql("UPDATE participants SET state = 'submitted', score = COALESCE(score, 0) "
                     "WHERE match_id = ? AND state = 'playing'",
                     id)
                .Run();
            // The seats must be stored as submitted first, because Complete takes the scores from
            // the database.
            Complete(ctx, id, *LoadMatch(ctx.conn, id));
        }
    }
    return static_cast<int>(due.size());
}

void EnsureBots(Context& ctx) {
    ctx.Write([&] {
        for (const BotConfig& b : ctx.config.bots) {
            // Bots are matched by name, so renaming one in the configuration creates a new account
            // and leaves the old one in place.
            bool exists = ctx.conn.Sql("SELECT 1 FROM users WHERE is_bot = 1 AND name = ?", b.name).Next();
            // The fraction is cut off: a skill of 0.5 gives level 21.
            int level = 1 + static_cast<int>(b.skill * 40);
            if (exists) {
                ctx.conn.Sql("UPDATE users SET bot_skill = ?, country_code = ?, level = ? WHERE is_bot = 1 AND name = ?",
                             b.skill, b.countryCode, level, b.name)
                    .Run();
            } else {
                // The avatar is derived from the name at creation, and later runs leave it
                // unchanged.
                auto avatar = static_cast<std::int64_t>(std::hash<std::string>{}(b.name) % 100000);
                ctx.conn
                    .Sql("INSERT INTO users(name, avatar, country_code, is_bot, bot_skill, level, created_at) "
                         "VALUES(?, ?, ?, 1, ?, ?, ?)",
                         b.name, avatar, b.countryCode, b.skill, level, ctx.now)
                    .Run();
            }
        }
    });
}

}  // namespace TournamentServer::Matches
