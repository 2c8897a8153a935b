/*
 * Checks how backend answers are decoded into typed records, and which fields may be absent, null
 * or of the wrong kind. Small builders put together JSON texts, J parses them, and a record's
 * constructor takes the resulting Json. A record that cannot be read throws DecodeError, which
 * Failure turns into its message so that the path to the bad field can be compared. Match results
 * also depend on the static API::myUserId, which the fixture sets before a test and clears after
 * it.
 */
#include <gtest/gtest.h>

#include "backend/API.h"
#include "backend/Responses.h"

using namespace Tandrel::Tournaments;

namespace {

// Reports a bad test text without stopping, then goes on with a default Json; the record built
// from it usually fails as well, so look at this report first.
Json J(const std::string& text) {
    auto v = ParseJson(text);
    EXPECT_TRUE(v) << text;
    return v.value_or(Json());
}

// The decoder's message, or "" when the record reads.
template <class T>
std::string Failure(const std::string& text) {
    // DecodeError is the one exception caught here; another type would leave the function and fail
    // the test instead of passing as a message.
    try {
        T record(J(text));
    } catch (const DecodeError& e) {
        return e.what();
    }
    return "";
}

// Builds a score with all its other fields filled in, so that user id and score are what tells two
// entries apart.
std::string Score(int userId, int score) {
    return R"({"player": {"id": )" + std::to_string(userId) + R"(}, "score": )" + std::to_string(score) +
           R"(, "sc_won": 0, "xp_won": 0, "league_points_won": 0, "win_streak": 0, "level": 1})";
}

// The status is pasted in as raw JSON, so a caller passes its own quotes, or null without them. A
// non-empty extra has to begin with a comma, because it lands directly behind the closing bracket
// of the score list.
std::string Match(const std::string& status, const std::vector<std::string>& scores, const std::string& extra = "") {
    std::string list;
    for (const auto& s : scores) list += (list.empty() ? "" : ",") + s;
    return R"({"id": 7, "status": )" + status + R"(, "player_scores": [)" + list + "]" + extra + "}";
}

// Makes user 11 the local player, which is what "my score", Won and Lost are measured against. The
// id is static and outlives a test, so TearDown puts it back to 0.
class Records : public ::testing::Test {
protected:
    void SetUp() override { API::myUserId = 11; }
    void TearDown() override { API::myUserId = 0; }
};

TEST_F(Records, PlayersWithoutAnObjectAreThePlaceholder) {
    // A null player and a missing key must both give the placeholder; the first text carries its
    // own trailing comma so that the object stays valid when the key is left out.
    for (const char* player : {R"("player": null,)", ""}) {
        PlayerScore s(J(std::string("{") + player + R"("score": 3, "sc_won": 1, "xp_won": 2, "league_points_won": 4,
                                                      "win_streak": 5, "level": 6})"));
        EXPECT_EQ(s.player.id, 0);
        EXPECT_EQ(s.player.name, "???");
        EXPECT_EQ(s.player.countryCode, "US");
        EXPECT_EQ(s.player.avatarUrl, std::nullopt);
        EXPECT_EQ(s.level, 6);
    }
    // A player object that is there but has no country has none; only a missing player is "US".
    User u(J(R"({"id": 3, "name": "Ann", "avatar_url": null})"));
    EXPECT_EQ(u.id, 3);
    EXPECT_EQ(u.name, "Ann");
    EXPECT_EQ(u.countryCode, std::nullopt);
    EXPECT_EQ(u.avatarUrl, std::nullopt);
    EXPECT_EQ(User().name, std::nullopt);
    EXPECT_EQ(Failure<User>(R"({"id": 3, "name": 5})"), "Cannot read \"name\": must be a text, found a 32-bit integer");
    // The bad id sits inside the nested object, and the message puts the outer key in front of it:
    // "player.id".
    EXPECT_EQ(Failure<PlayerScore>(R"({"player": {"id": "3"}, "score": 1})"),
              "Cannot read \"player.id\": must be a 32-bit integer, found a text");
}

TEST_F(Records, MatchKeysAndTheirDefaults) {
    // The seed 5000000000 does not fit 32 bits, so it has to be kept as a 64-bit value. The status
    // is a bare null here and reads as no status.
    MatchInfo m(J(Match("null", {}, R"(, "random_seed": 5000000000)")));
    EXPECT_EQ(m.prize, 0);
    EXPECT_EQ(m.randomSeed, 5000000000LL);
    EXPECT_EQ(m.status, std::nullopt);
    EXPECT_EQ(MatchInfo(J(Match("\"open\"", {}))).randomSeed, 0);
    // 12.0 counts as a float, so the seed falls back to 0 without an error. The prize is stricter:
    // it may be absent, but a null in its place fails the record, as the check further down shows.
    EXPECT_EQ(MatchInfo(J(Match("\"open\"", {}, R"(, "random_seed": 12.0, "prize": 40)"))).randomSeed, 0);
    EXPECT_EQ(MatchInfo(J(Match("\"open\"", {}, R"(, "prize": 40)"))).prize, 40);
    EXPECT_EQ(Failure<MatchInfo>(Match("\"open\"", {}, R"(, "prize": null)")),
              "Cannot read \"prize\": must be a 32-bit integer, found null");
    EXPECT_EQ(Failure<MatchInfo>(R"({"id": 1})"),
              "Cannot read \"player_scores\": must be a list, found nothing (the key is missing)");
    // An empty list is accepted for an open match but not for a complete one, whose result is
    // worked out from the scores.
    EXPECT_EQ(Failure<MatchInfo>(Match("\"complete\"", {})),
              "Cannot read \"player_scores\": a complete match must carry at least one score, found none");
    EXPECT_EQ(Failure<MatchInfo>(Match("\"open\"", {"3"})),
              "Cannot read \"player_scores[0]\": must be an object, found a 32-bit integer");
}

TEST_F(Records, StatusFromTheScoresOfACompleteMatch) {
    struct Case {
        std::string status;
        std::vector<std::string> scores;
        MatchInfo::Status expected;
    };
    // Scores matter in the rows marked complete; the expired and open rows keep their own status
    // although user 11 has the 50. Equal scores, or a single one, give a draw. In the fourth row
    // 11 and 12 share the top score of 50 while 13 has 10, and the result is Lost, so a tie at the
    // top alone is no draw. Null, empty and unknown texts count as Open, and so does "Complete",
    // because the comparison minds upper and lower case.
    const Case cases[] = {
        {"\"complete\"", {Score(11, 40), Score(12, 40)}, MatchInfo::Status::Draw},
        {"\"complete\"", {Score(11, 50), Score(12, 40)}, MatchInfo::Status::Won},
        {"\"complete\"", {Score(11, 40), Score(12, 50)}, MatchInfo::Status::Lost},
        {"\"complete\"", {Score(12, 50), Score(11, 50), Score(13, 10)}, MatchInfo::Status::Lost},
        {"\"complete\"", {Score(11, 30)}, MatchInfo::Status::Draw},
        {"\"expired\"", {Score(11, 50), Score(12, 40)}, MatchInfo::Status::Expired},
        {"\"aborted\"", {}, MatchInfo::Status::Aborted},
        {"\"open\"", {Score(11, 50)}, MatchInfo::Status::Open},
        {"\"pending\"", {}, MatchInfo::Status::Open},
        {"\"\"", {}, MatchInfo::Status::Open},
        {"\"Complete\"", {Score(11, 50), Score(12, 40)}, MatchInfo::Status::Open},
        {"null", {}, MatchInfo::Status::Open},
    };
    for (const Case& c : cases) {
        MatchInfo m(J(Match(c.status, c.scores)));
        EXPECT_EQ(m.GetStatus(), c.expected) << c.status << " with " << c.scores.size() << " scores";
    }
}

TEST_F(Records, MyScoreAndTheOpponents) {
    // User 11 stands in the middle, so neither lookup can get by with a fixed position. Of the two
    // opponents the expected one is 12 with 20 points, who is listed before 13, and not the one
    // with the higher score.
    MatchInfo m(J(Match("\"open\"", {Score(12, 20), Score(11, 30), Score(13, 40)})));
    ASSERT_TRUE(m.GetMyScore());
    EXPECT_EQ(m.GetMyScore()->score, 30);
    ASSERT_TRUE(m.GetOpponentScore());
    EXPECT_EQ(m.GetOpponentScore()->score, 20);
    // With no other player in the list there is no opponent, which is an empty optional and not an
    // error.
    MatchInfo alone(J(Match("\"open\"", {Score(11, 30)})));
    EXPECT_EQ(alone.GetOpponentScore(), std::nullopt);
    MatchInfo none(J(Match("\"open\"", {})));
    EXPECT_EQ(none.GetMyScore(), std::nullopt);
}

TEST_F(Records, ExperienceNeedsAFloatProgress) {
    // The percent sign marks where the number's text goes in. It is replaced as text because the
    // spelling is what is tested: 1.0 and 1 are the same number but different kinds.
    const std::string xp = R"({"level": 3, "progress": %, "sc_reward": 10, "xp_to_next_level": 90})";
    auto with = [&](const char* progress) {
        std::string s = xp;
        s.replace(s.find('%'), 1, progress);
        return s;
    };
    EXPECT_FLOAT_EQ(XP(J(with("1.0"))).progress, 1.0f);
    EXPECT_FLOAT_EQ(XP(J(with("2.5e-1"))).progress, 0.25f);
    EXPECT_EQ(Failure<XP>(with("1")),
              "Cannot read \"progress\": must be a float (a number written with a fraction or an exponent), found a "
              "32-bit integer");
    // Inside an answer the whole answer fails, naming the path.
    const std::string login = R"({"user": {"id": 1}, "wallet": {"sc": 5}, "xp": )" + with("1") + R"(, "payer": false})";
    // Looks for the path alone, since the rest of the message is already checked above; the
    // failing text is printed if it is not found.
    EXPECT_NE(Failure<LoginResponse>(login).find("\"xp.progress\""), std::string::npos) << Failure<LoginResponse>(login);
}

TEST_F(Records, WalletReadsAnythingButAnIntegerAsZero) {
    // 5000000000 needs 64 bits and must come through whole, while a text or a missing key gives 0.
    // This leniency covers the amount, not the wallet itself: a null where the object belongs is
    // an error.
    EXPECT_EQ(Wallet(J(R"({"sc": 5000000000})")).sc, 5000000000LL);
    EXPECT_EQ(Wallet(J(R"({"sc": "12"})")).sc, 0);
    EXPECT_EQ(Wallet(J(R"({})")).sc, 0);
    EXPECT_EQ(Failure<AbortMatchResponse>(R"({"wallet": null})"),
              "Cannot read \"wallet\": must be an object, found null");
}

TEST_F(Records, ShopOffersFallBackToTheBasePrice) {
    const std::string base = R"({"public_id": "p1", "external_product_id": "coins_1", "sc": 100, "bonus_sc": 0})";
    const std::string sale = R"({"public_id": "p2", "external_product_id": "coins_1s", "sc": 100, "bonus_sc": 50,
                                 "marker": "SALE"})";
    // A missing current price and a null one are treated alike, and both copy the whole base
    // price.
    for (const std::string& tail : {std::string(""), std::string(R"(, "pricing_period": null)")}) {
        CurrencyShopOffer o(J(R"({"order": 1, "base_pricing_period": )" + base + tail + "}"));
        EXPECT_EQ(o.price, o.basePrice);
        EXPECT_EQ(o.price.externalProductId, "coins_1");
        EXPECT_EQ(o.iconUrl, std::nullopt);
    }
    // When both prices are given they stay apart: the sale's bonus of 50 goes to price, and
    // basePrice keeps its 0.
    CurrencyShopOffer o(J(R"({"order": 1, "base_pricing_period": )" + base + R"(, "pricing_period": )" + sale + "}"));
    EXPECT_EQ(o.price.bonusSc, 50);
    EXPECT_EQ(o.price.marker, "SALE");
    EXPECT_EQ(o.basePrice.bonusSc, 0);
    EXPECT_EQ(Failure<CurrencyShopOffer>(R"({"order": 1, "base_pricing_period": {"sc": 1}})"),
              "Cannot read \"base_pricing_period.bonus_sc\": must be a 32-bit integer, found nothing (the key is "
              "missing)");
}

TEST_F(Records, LeagueResultsSplitTheirPlacements) {
    // Builds one placement; the place is the part that varies, so the checks can tell the entries
    // apart by it.
    auto placement = [](int place) {
        return R"({"place": )" + std::to_string(place) + R"(, "points": 9, "prize": 1, "player": {"id": 1}})";
    };
    // The first entry is the player's own, whatever its place, and the others follow in the order
    // given. Places 7, 1, 2 therefore give 7 as the own placement and 1, 2 as the top.
    LeagueResults r(J(R"({"placements": [)" + placement(7) + "," + placement(1) + "," + placement(2) + "]}"));
    EXPECT_EQ(r.myPlacement.place, 7);
    ASSERT_EQ(r.topPlacements.size(), 2u);
    EXPECT_EQ(r.topPlacements[0].place, 1);
    EXPECT_EQ(r.topPlacements[1].place, 2);
    // A lone entry is used up as the player's own, which leaves the top list empty.
    EXPECT_EQ(LeagueResults(J(R"({"placements": [)" + placement(3) + "]}")).topPlacements.size(), 0u);
    EXPECT_EQ(Failure<LeagueResults>(R"({"placements": []})"),
              "Cannot read \"placements\": must hold at least the player's own placement, found none");
}

TEST_F(Records, OptionalRanksAreAllZeroWhenAbsent) {
    // Holds the members that both variants share, without the outer braces, so that a rank can be
    // added behind them.
    const std::string common = R"("matches": [], "league_placements": [], "wallet": {"sc": 1},
        "xp": {"level": 1, "progress": 0.5, "sc_reward": 0, "xp_to_next_level": 10},
        "win_streak": 1, "win_streak_bonus_sc": 100, "win_streak_bonus_count": 3)";
    for (const std::string& rank : {std::string(""), std::string(R"(, "current_league_rank": null)")}) {
        GetUpdatesResponse u(J("{" + common + rank + "}"));
        EXPECT_EQ(u.currentLeagueRank.place, 0);
        // Without a rank the field equals a default-built entry, so the player in it has no name
        // either.
        EXPECT_EQ(u.currentLeagueRank, RankingsEntry());
        EXPECT_EQ(u.currentLeagueRank.player.name, std::nullopt);
        EXPECT_EQ(u.winStreakBonusCount, 3);
    }
    GetUpdatesResponse ranked(J("{" + common +
                                R"(, "current_league_rank": {"place": 4, "level": 2, "points": 30, "prize": 5}})"));
    EXPECT_EQ(ranked.currentLeagueRank.place, 4);
    // This rank is there but has no player, so its player becomes the placeholder. An absent rank
    // has no name at all, which lets the two cases be told apart.
    EXPECT_EQ(ranked.currentLeagueRank.player.name, "???");
}

TEST_F(Records, RankingsEndAtAPointInTime) {
    using namespace std::chrono;
    // 18:00 UTC, the instant that the first rows spell in different ways.
    const TimePoint six = sys_days(2024y / May / 1) + hours(18);
    struct Case {
        const char* text;
        std::optional<TimePoint> expected;
    };
    // The offset is subtracted to reach UTC: 20:00 at +02:00 and 13:30 at -0430 are both 18:00.
    // Fractions are decimal parts of a second, so .5 means 500 ms and not 5. A text without an
    // offset is refused, as are 30 February, hour 24 and a point with no digits behind it. Values
    // outside the clock's range are moved to one second inside its limit, and the .250 of the year
    // 5120 is dropped there.
    const Case cases[] = {
        {"2024-05-01T18:00:00Z", six},
        {"2024-05-01T20:00:00+02:00", six},
        {"2024-05-01T13:30:00-0430", six},
        {"2024-05-01T18:00:00.250Z", six + milliseconds(250)},
        {"2024-05-01T20:00:00.5+02:00", six + milliseconds(500)},
        {"2024-05-01 18:00:00z", six},
        {"2024-05-01T18:00:00", std::nullopt},
        {"2024-02-30T18:00:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-05-01T18:00:00.Z", std::nullopt},
        {"May 1st", std::nullopt},
        {"2261-12-31T23:59:59Z", sys_days(2261y / December / 31) + hours(23) + minutes(59) + seconds(59)},
        // Beyond what the clock can hold: held at its edges, so "never ends" still reads.
        {"5120-05-01T20:00:00.250+02:00", TimePoint(duration_cast<seconds>(system_clock::duration::max()) - seconds(1))},
        {"9999-12-31T23:59:59Z", TimePoint(duration_cast<seconds>(system_clock::duration::max()) - seconds(1))},
        {"1000-01-01T00:00:00Z", TimePoint(-(duration_cast<seconds>(system_clock::duration::max()) - seconds(1)))},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDateTime(c.text), c.expected) << c.text;

    GetLeagueRankingsResponse r(J(R"({"rankings": [{"place": 1, "player": {"id": 2, "name": "Bo"}, "level": 3,
        "points": 40, "prize": 100}], "ends_at": "2024-05-01T18:00:00Z", "total_prizes": 500})"));
    // The answer carries no rank for the user, and the record still reads, with place 0 standing
    // for "not ranked".
    EXPECT_EQ(r.endsAt, six);
    EXPECT_EQ(r.rankings.at(0).player.name, "Bo");
    EXPECT_EQ(r.userRank.place, 0);
    // A league that never ends still gives a table.
    GetLeagueRankingsResponse forever(J(R"({"rankings": [], "ends_at": "9999-12-31T00:00:00Z", "total_prizes": 0})"));
    // The held value depends on the range of the system clock, so the check asks for a distant
    // date and not for an exact one.
    EXPECT_GT(forever.endsAt, system_clock::now() + years(200));
    EXPECT_EQ(Failure<GetLeagueRankingsResponse>(R"({"rankings": [], "ends_at": "tomorrow", "total_prizes": 1})"),
              "Cannot read \"ends_at\": must be an ISO 8601 date and time with an offset or \"Z\"");
}

TEST_F(Records, TournamentParametersAreTexts) {
    // Left open after the last key, so that a case adds the parameter list and the closing brace.
    const std::string head = R"({"id": 1, "order": 2, "entry_fee": 50, "prize": 0, "tournament_parameters": )";
    TournamentInfo t(J(head + R"([{"key": "UNDO_USES", "value": "3"}, {"key": "UNDO_COST", "value": "20"}]})"));
    EXPECT_EQ(t.prize, 0);
    EXPECT_EQ(t.name, std::nullopt);
    EXPECT_EQ(t.parameters.at("UNDO_USES"), "3");
    EXPECT_EQ(t.parameters.size(), 2u);
    // A repeated key is an error and does not overwrite the first value; index 1 points at the
    // second entry, where the repetition shows up.
    EXPECT_EQ(Failure<TournamentInfo>(head + R"([{"key": "A", "value": "1"}, {"key": "A", "value": "2"}]})"),
              "Cannot read \"tournament_parameters[1].key\": the parameter \"A\" is given twice");
    // Values are kept as texts even when they look like numbers, so a bare 3 is refused where "3"
    // is accepted.
    EXPECT_EQ(Failure<TournamentInfo>(head + R"([{"key": "UNDO_USES", "value": 3}]})"),
              "Cannot read \"tournament_parameters[0].value\": must be a text, found a 32-bit integer");
    EXPECT_EQ(Failure<TournamentInfo>(R"({"id": 1, "order": 2.0})"),
              "Cannot read \"order\": must be a 32-bit integer, found a float");
}

TEST_F(Records, GameDataCarriesItsPayloadAsJsonText) {
    // The payload is JSON inside a JSON text, so it is parsed a second time after the outer
    // object.
    GameData g(J(R"({"timestamp": 1.5, "payload": "{\"darts\": [1, 2]}"})"));
    EXPECT_FLOAT_EQ(g.timestamp, 1.5f);
    ASSERT_TRUE(g.payload);
    EXPECT_EQ((*g.payload)["darts"][1], 2);
    const Json wire = g.ToHashtable();
    // Writing it out again packs the payload without spaces, so the text differs from the one
    // received although the content is the same. Equality after a round trip is checked on the
    // record.
    EXPECT_EQ(wire["payload"], "{\"darts\":[1,2]}");
    EXPECT_EQ(GameData(wire), g);

    // A payload that is no JSON, or is missing, counts as none. One that parses but is not an
    // object, such as [1], fails the record.
    EXPECT_EQ(GameData(J(R"({"timestamp": 2.0, "payload": "not json"})")).payload, std::nullopt);
    EXPECT_EQ(GameData(J(R"({"timestamp": 2.0})")).payload, std::nullopt);
    EXPECT_EQ(Failure<GameData>(R"({"timestamp": 2.0, "payload": "[1]"})"),
              "Cannot read \"payload\": must hold the text of an object, found a list");
    EXPECT_EQ(Failure<GameData>(R"({"timestamp": 2, "payload": "{}"})"),
              "Cannot read \"timestamp\": must be a float (a number written with a fraction or an exponent), found a "
              "32-bit integer");
}

TEST_F(Records, ListsOfTextsAndRecords) {
    GetCurrencyShopProductIdsResponse ids(J(R"({"product_ids": ["a", "b"]})"));
    EXPECT_EQ(ids.productIds, (std::vector<std::string>{"a", "b"}));
    GetTrophiesResponse t(J(R"({"trophies": [{"order": 2, "sc_reward": 50, "identifier": "first_win"}]})"));
    EXPECT_EQ(t.trophies.at(0).identifier, "first_win");
    // The first trophy has no identifier and is not complained about, so the error names the
    // second one, at index 1, for its missing reward.
    EXPECT_EQ(Failure<GetTrophiesResponse>(R"({"trophies": [{"order": 2, "sc_reward": 50}, {"order": 3}]})"),
              "Cannot read \"trophies[1].sc_reward\": must be a 32-bit integer, found nothing (the key is missing)");
    // A null is accepted for a single optional text, such as a user's avatar, but not as an entry
    // of a list of texts. The empty wallet is no problem here, since its amount reads as 0.
    EXPECT_EQ(Failure<StartMatchResponse>(R"({"match": )" + Match("\"open\"", {}) +
                                          R"(, "wallet": {}, "random_avatar_urls": [null], "game_data": []})"),
              "Cannot read \"random_avatar_urls[0]\": must be a text, found null");
}

}  // namespace
