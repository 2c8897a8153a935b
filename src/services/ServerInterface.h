#pragma once
// The game-side facade over the tournament backend: signs the player in (Google with
// the anonymous device account as the fallback), keeps the player's observable state,
// and performs every tournament, score and economy operation for the screens and the
// match. Every operation runs on the main thread and calls its callback exactly once.
//
//     ServerInterface::Authenticate([](std::optional<std::string> error) { ... });
//     ServerInterface::Wallet().Subscribe([](std::int64_t sc) { ... });
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "backend/API.h"
#include "engine/core/Instance.h"
#include "engine/rx/Subject.h"
#include "platform/GameServices.h"
#include "services/BackendLocator.h"

namespace Darts {

class DartsStore;

class ServerInterface : public Engine::Singleton<ServerInterface> {
public:
    static constexpr std::string_view ClassName = "ServerInterface";
    using User = Tandrel::Tournaments::User;
    using MatchInfo = Tandrel::Tournaments::MatchInfo;
    using TournamentInfo = Tandrel::Tournaments::TournamentInfo;
    using ErrorCallback = std::function<void(std::optional<std::string> error)>;

    enum class LoginType : int { NONE = 0, ANONYMOUS = 1, GOOGLE = 2 };

    struct LevelUpEvent {
        bool IsLevelUp = false;
        int Level = 0;
        int Reward = 0;
        bool operator==(const LevelUpEvent&) const = default;
    };
    // (wins that earn the streak bonus, bonus amount, progress 0..1)
    using StreakProgress = std::tuple<int, int, float>;

    static constexpr const char* EVENT_LEVEL_UP = "level_up";
    static constexpr const char* EVENT_ENTRY_FEE = "entry_fee";
    static constexpr const char* EVENT_WINNING_STREAK = "winning_streak";
    static constexpr const char* EVENT_MATCH_WON = "match_won";
    static constexpr const char* EVENT_TROPHY = "trophy";
    static constexpr const char* EVENT_REWARDED_AD = "rewarded_ad";
    static constexpr const char* EVENT_SHOP_OFFER = "shop_offer";
    static constexpr const char* EVENT_FEE_REIMBURSE = "entry_fee_reimburse";
    static constexpr const char* EVENT_UNDO = "undo";
    static constexpr const char* LAST_LOGIN_KEY = "LASTLOGIN";
    // The backend's refusal once the day's ad rewards are used up.
    static constexpr const char* AD_CAP_ERROR = "Daily ad reward limit reached";
    // The backend's answer to a receipt it has credited before.
    static constexpr const char* RECEIPT_REDEEMED_ERROR = "Receipt already redeemed";

    // Configuration, set by the app before the first sign-in.
    static inline std::string API_URL;  // informational: the locator decides; set after each Init
    static inline std::string GAME_ID = "hqqv4vQKUfRplnbwuiWomntXGZtBiPD19Kr5SLZupoM=";
    // Borrowed for the whole run (main thread); the facade never owns them.
    static void SetBackend(IBackendLocator* locator);
    static void SetGameServices(IGameServices* gameServices);

    // --- observable state (created by Init: nothing may subscribe before) ----------
    static Engine::Rx::Property<User>& Player();
    static Engine::Rx::Property<std::int64_t>& Wallet();
    static Engine::Rx::Property<Tandrel::Tournaments::XP>& XP();
    static Engine::Rx::Property<StreakProgress>& WinningStreakProgress();
    static Engine::Rx::Property<int>& WinningStreak();
    static Engine::Rx::Property<int>& CurrentLeagueRank();
    static Engine::Rx::Property<bool>& Notification();
    static inline TournamentInfo Tournament;
    static inline LoginType CurrentLoginType = LoginType::NONE;
    static inline std::int64_t UserId = 0;

    // The locale sent to the backend, from the device language.
    static std::string Locale();
    static const std::map<std::string, std::string>& LanguageToLocale();

    // --- sign-in -------------------------------------------------------------
    static void Authenticate(ErrorCallback callback);
    static void LoginGoogle(bool silent, ErrorCallback callback);
    static void LocalGoogleLogin(std::function<void(bool ok)> callback);

    // --- tournaments, scores, economy ----------------------------------------
    static void SetTournament(const TournamentInfo& info) { Tournament = info; }
    static std::optional<std::string> GetTournamentParameter(const std::string& key);
    static void StartTournament(std::function<void(bool ok, Tandrel::Tournaments::StartMatchResponse)> callback);
    static void AbortTournament(std::function<void()> callback);
    static void ReportScore(int score, std::function<void(bool ok, MatchInfo, LevelUpEvent)> callback);
    using UpdatesCallback = std::function<void(std::optional<std::string> error, std::optional<std::vector<MatchInfo>>,
                                               std::optional<std::vector<Tandrel::Tournaments::LeagueResults>>)>;
    static void GetUpdates(UpdatesCallback callback);
    static void ClearMatchCache();
    static void LogLevelUp(int sc);
    static void LoadRankings(int pageSize, int page, bool aroundUser,
                             std::function<void(std::optional<std::string>,
                                                Tandrel::Tournaments::GetLeagueRankingsResponse)> callback);
    static void SpendSoftCurrency(int amount, ErrorCallback callback);
    static void ClaimAdReward(ErrorCallback callback);
    static void ConsumePurchase(const std::string& receipt, const std::string& productId,
                                std::function<void(bool ok)> callback);
    static void ClaimTrophyReward(const std::string& id);
    static void GetCurrencyShopProductIds(std::function<void(std::vector<std::string>)> callback);

    // True while the backend has refused ad rewards for today (UTC); `unixSeconds` now.
    static bool AdCapReached(std::int64_t unixSeconds);
    // The device's wall clock in unix seconds; tests put their own clock here.
    static inline std::function<std::int64_t()> UnixNow = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };

    // The store component (a scene reference); null until the app sets it.
    DartsStore* store = nullptr;
    int LastLoginType() const { return lastLoginType; }
    const std::vector<MatchInfo>& CompletedMatches() const { return completedMatches; }

protected:
    void Init() override;

private:
    static ServerInterface& Self();
    void LoginGoogleInternal(bool silent, ErrorCallback callback);
    void LoginGoogleAPI(const std::string& authCode, ErrorCallback callback);
    void LoginAnonymousAPI(ErrorCallback callback);
    void InitUser(const Tandrel::Tournaments::LoginResponse& res);
    void StoreLastLogin(LoginType type);
    void ApplyStreak(const MatchInfo& match, int goal, int bonus);

    int lastLoginType = 0;
    std::vector<MatchInfo> completedMatches;
};

}  // namespace Darts
