#pragma once
// The tournament backend client: one per process. Every call is a POST of a
// JSON object to the configured base URL plus the call's path; its answer
// comes back, on the main thread and exactly once, to the callback as a
// Result holding the answer's record or the error text.
//
//     API::Init("https://darts.example/api", gameId, "en-US");
//     API::GetUpdates([](Result<GetUpdatesResponse> res) {
//         if (!res.IsOk()) { Engine::Log::Error("UPDATES FAILED: " + res.ErrorText()); return; }
//         ... res.Value().matches ...
//     });
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Json.h"
#include "backend/Responses.h"
#include "backend/Result.h"
#include "engine/net/WebRequest.h"
#include "rules/RandomGenerator.h"

namespace Tandrel::Tournaments {

class API {
public:
    template <class T>
    using Callback = std::function<void(Result<T>)>;
    // Key, value, key, value, ...; a null value leaves its key out.
    using Args = std::vector<Json>;

    static constexpr const char* API_TOKEN_KEY = "com.tandrel.tournaments.api_token";
    static constexpr const char* PERSONAL_TOKEN_KEY = "com.tandrel.tournaments.personal_token";

    // "android", "ios", "linux", ... the lower-case name of the platform.
    static std::string DefaultClientType();

    // Process-wide state. Anyone may read it; only Init, the logins and
    // StartMatch write it.
    static inline std::string apiURL;   // no trailing "/"; every path starts with one
    static inline std::string gameId;   // sent as "game_id"
    static inline std::string locale;   // sent as "locale"
    static inline std::optional<std::string> apiToken;  // sent as "api_token"; never logged
    static inline std::int32_t currentMatchId = 0;      // the match last started in this process
    static inline std::int32_t myUserId = 0;            // the signed-in player
    // How the client introduces itself at login.
    static inline std::string clientType = DefaultClientType();
    static inline std::string clientVersion = "1.0.0";  // replaced by Init with the app's version

    // Configures the client and loads the stored API token; runs before any call.
    // Needs a running runtime (its key-value store holds the tokens).
    static void Init(const std::string& url, const std::string& gid, const std::string& locale);

    // Logs in with the stored API token; fails with "No api_token found" without one.
    static void LoginSilent(Callback<LoginResponse> callback);
    static void LoginGooglePlay(const std::string& authCode, Callback<LoginResponse> callback);
    // Registers this device's anonymous account the first time, then logs in with it.
    static void LoginAnonymous(Callback<LoginResponse> callback);
    // Sorted by order; equal orders keep the backend's order.
    static void GetTournaments(Callback<std::vector<TournamentInfo>> callback);
    // On success the match becomes the current one, and Random() is put back to its
    // initial state and seeded with the match's seed.
    static void StartMatch(const TournamentInfo& tournamentInfo, Callback<StartMatchResponse> callback);
    // The final score of the current match; no game data: none sent.
    static void SubmitScore(int score, const std::optional<std::vector<GameData>>& gameData,
                            Callback<SubmitScoreResponse> callback);
    // The running total of the current match; the callback may be empty.
    static void UpdateScore(int score, const std::optional<std::vector<GameData>>& gameData,
                            Callback<SubmitScoreResponse> callback);
    static void AbortMatch(Callback<AbortMatchResponse> callback);
    static void GetUpdates(Callback<GetUpdatesResponse> callback);
    static void GetLeagueRankings(int pageSize, int page, bool aroundUser,
                                  Callback<GetLeagueRankingsResponse> callback);
    static void ClaimAdReward(Callback<ClaimAdRewardResponse> callback);
    static void SpendSoftCurrency(int amount, Callback<SpendSoftCurrencyResponse> callback);
    static void GetCurrencyShopOffers(Callback<GetCurrencyShopOffersResponse> callback);
    static void GetCurrencyShopProductIds(Callback<GetCurrencyShopProductIdsResponse> callback);
    static void ConsumePurchase(const std::string& receipt, Callback<ConsumePurchaseResponse> callback);
    static void GetTrophies(Callback<GetTrophiesResponse> callback);
    static void ClaimTrophyReward(const std::string& identifier, Callback<ClaimTrophyRewardResponse> callback);

    // The 64-bit integer under `key`; a 32-bit one widened; `def` for anything else.
    static std::int64_t SafeLong(const Json& data, std::string_view key, std::int64_t def);

    // The shared rule generator that the match draws its rules from.
    static RandomGenerator& Random();

private:
    friend struct APITestAccess;

    static void Request(const std::string& url, Args args, Callback<Json> callback);
    static Engine::Net::WebRequest CreateRequestToURL(const std::string& url, const Args& args);
    static Engine::Net::WebRequest CreateRequestToURLWithHash(const std::string& url, Json parameters);
    static void StoreApiToken(const Json& res);
    static void LoginAnonymousWith(const std::string& personalToken, Callback<LoginResponse> callback);
    static void SendScore(const char* path, int score, const std::optional<std::vector<GameData>>& gameData,
                          Callback<SubmitScoreResponse> callback);
};

}  // namespace Tandrel::Tournaments
