/*
 * Turns the JSON object of a backend answer into typed records, one constructor per kind of
 * answer. Each constructor hands the whole object and a key name to the Read helpers or to a
 * record type's own reader, so the key strings here are the contract with the backend. A
 * DecodeError raised on the way leaves the constructor, and no half-filled record exists then.
 */
#include "backend/Responses.h"

#include <algorithm>

namespace Tandrel::Tournaments {

LoginResponse::LoginResponse(const Json& data) {
    user = User::From(data, "user");
    wallet = Read::Record<Wallet>(data, "wallet");
    xp = Read::Record<XP>(data, "xp");
    payer = Read::Bool(data, "payer");
}

StartMatchResponse::StartMatchResponse(const Json& data) {
    match = Read::Record<MatchInfo>(data, "match");
    wallet = Read::Record<Wallet>(data, "wallet");
    randomAvatarUrls = Read::TextList(data, "random_avatar_urls");
    gameData = Read::Records<GameData>(data, "game_data");
}

SubmitScoreResponse::SubmitScoreResponse(const Json& data) {
    match = Read::Record<MatchInfo>(data, "match");
    wallet = Read::Record<Wallet>(data, "wallet");
    xp = Read::Record<XP>(data, "xp");
    winStreak = Read::Int(data, "win_streak");
    winStreakBonusSc = Read::Int(data, "win_streak_bonus_sc");
    winStreakBonusCount = Read::Int(data, "win_streak_bonus_count");
}

GetUpdatesResponse::GetUpdatesResponse(const Json& data) {
    matches = Read::Records<MatchInfo>(data, "matches");
    leagueResults = Read::Records<LeagueResults>(data, "league_placements");
    wallet = Read::Record<Wallet>(data, "wallet");
    xp = Read::Record<XP>(data, "xp");
    winStreak = Read::Int(data, "win_streak");
    winStreakBonusSc = Read::Int(data, "win_streak_bonus_sc");
    winStreakBonusCount = Read::Int(data, "win_streak_bonus_count");
    currentLeagueRank = RankingsEntry::Optional(data, "current_league_rank");
}

GetLeagueRankingsResponse::GetLeagueRankingsResponse(const Json& data) {
    rankings = Read::Records<RankingsEntry>(data, "rankings");
    // Read::Text gives only an optional, so the raw value is looked up as well, to let the error
    // tell a missing key from a value of the wrong kind.
    const Json* endsText = Read::Find(data, "ends_at");
    auto text = Read::Text(data, "ends_at");
    if (!text) throw DecodeError("ends_at", std::string("must be a date and time, found ") +
                                                (endsText ? KindName(KindOf(*endsText)) : "nothing (the key is missing)"));
    auto when = ParseDateTime(*text);
    // No default date is put in for a text that fails to parse; the whole answer is refused.
    if (!when) throw DecodeError("ends_at", "must be an ISO 8601 date and time with an offset or \"Z\"");
    endsAt = *when;
    totalPrizes = Read::Int(data, "total_prizes");
    userRank = RankingsEntry::Optional(data, "user_rank");
}

// Five other answer types inherit this constructor, among them AbortMatchResponse and
// ConsumePurchaseResponse, so a change here reaches them too.
WalletResponse::WalletResponse(const Json& data) { wallet = Read::Record<Wallet>(data, "wallet"); }

GetCurrencyShopOffersResponse::GetCurrencyShopOffersResponse(const Json& data) {
    offers = Read::Records<CurrencyShopOffer>(data, "offers");
}

GetCurrencyShopProductIdsResponse::GetCurrencyShopProductIdsResponse(const Json& data) {
    productIds = Read::TextList(data, "product_ids");
}

GetTrophiesResponse::GetTrophiesResponse(const Json& data) { trophies = Read::Records<Trophy>(data, "trophies"); }

std::vector<TournamentInfo> ReadTournamentList(const Json& data) {
    auto list = Read::Records<TournamentInfo>(data, "tournament_infos");
    // Orders 2, 1, 1 come out as 1, 1, 2; a plain sort could swap the two equal entries.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    return list;
}

}  // namespace Tandrel::Tournaments
