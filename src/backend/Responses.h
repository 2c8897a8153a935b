#pragma once
// One record per backend answer, read from the answer's object.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/DateTime.h"
#include "backend/Json.h"
#include "backend/League.h"
#include "backend/Match.h"
#include "backend/Player.h"
#include "backend/Shop.h"
#include "backend/Tournament.h"

namespace Tandrel::Tournaments {

struct LoginResponse {
    User user;  // missing or null: the placeholder player
    Wallet wallet;
    XP xp;
    bool payer = false;  // a paying account plays without ads

    LoginResponse() = default;
    explicit LoginResponse(const Json& data);
    bool operator==(const LoginResponse&) const = default;
};

struct StartMatchResponse {
    MatchInfo match;
    Wallet wallet;
    std::vector<std::string> randomAvatarUrls;  // cycled while an opponent is "searched"
    std::vector<GameData> gameData;

    StartMatchResponse() = default;
    explicit StartMatchResponse(const Json& data);
    bool operator==(const StartMatchResponse&) const = default;
};

struct SubmitScoreResponse {
    MatchInfo match;
    Wallet wallet;
    XP xp;
    std::int32_t winStreak = 0;
    std::int32_t winStreakBonusSc = 0;
    std::int32_t winStreakBonusCount = 0;  // the streak length that earns the bonus

    SubmitScoreResponse() = default;
    explicit SubmitScoreResponse(const Json& data);
    bool operator==(const SubmitScoreResponse&) const = default;
};

struct GetUpdatesResponse {
    std::vector<MatchInfo> matches;
    std::vector<LeagueResults> leagueResults;  // finished leagues to show the player
    Wallet wallet;
    XP xp;
    std::int32_t winStreak = 0;
    std::int32_t winStreakBonusSc = 0;
    std::int32_t winStreakBonusCount = 0;
    RankingsEntry currentLeagueRank;  // the all-zero row when the answer has none

    GetUpdatesResponse() = default;
    explicit GetUpdatesResponse(const Json& data);
    bool operator==(const GetUpdatesResponse&) const = default;
};

struct GetLeagueRankingsResponse {
    std::vector<RankingsEntry> rankings;  // the requested page
    TimePoint endsAt{};
    std::int32_t totalPrizes = 0;
    RankingsEntry userRank;  // the player's own row; all zeros when the answer has none

    GetLeagueRankingsResponse() = default;
    explicit GetLeagueRankingsResponse(const Json& data);
    bool operator==(const GetLeagueRankingsResponse&) const = default;
};

// The answers that carry only the new balance.
struct WalletResponse {
    Wallet wallet;
    WalletResponse() = default;
    explicit WalletResponse(const Json& data);
    bool operator==(const WalletResponse&) const = default;
};
struct AbortMatchResponse : WalletResponse {
    using WalletResponse::WalletResponse;
};
struct ClaimAdRewardResponse : WalletResponse {
    using WalletResponse::WalletResponse;
};
struct SpendSoftCurrencyResponse : WalletResponse {
    using WalletResponse::WalletResponse;
};
struct ConsumePurchaseResponse : WalletResponse {
    using WalletResponse::WalletResponse;
};
struct ClaimTrophyRewardResponse : WalletResponse {
    using WalletResponse::WalletResponse;
};

struct GetCurrencyShopOffersResponse {
    std::vector<CurrencyShopOffer> offers;
    GetCurrencyShopOffersResponse() = default;
    explicit GetCurrencyShopOffersResponse(const Json& data);
    bool operator==(const GetCurrencyShopOffersResponse&) const = default;
};

struct GetCurrencyShopProductIdsResponse {
    std::vector<std::string> productIds;
    GetCurrencyShopProductIdsResponse() = default;
    explicit GetCurrencyShopProductIdsResponse(const Json& data);
    bool operator==(const GetCurrencyShopProductIdsResponse&) const = default;
};

struct GetTrophiesResponse {
    std::vector<Trophy> trophies;
    GetTrophiesResponse() = default;
    explicit GetTrophiesResponse(const Json& data);
    bool operator==(const GetTrophiesResponse&) const = default;
};

// The tournament list: "tournament_infos", sorted by order (equal orders keep the backend's order).
std::vector<TournamentInfo> ReadTournamentList(const Json& data);

}  // namespace Tandrel::Tournaments
