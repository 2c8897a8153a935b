#pragma once
// Everything an operator may tune: identity, secrets, timings, the catalogue of
// tournaments, shop, trophies, bots and promotions. The built-in defaults are a JSON
// document (`darts-server --print-default-config`); a config file is merged over it.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace TournamentServer {

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TournamentConfig {
    int id = 0;
    int order = 0;
    std::string name;
    std::string description;
    int entryFee = 0;
    int prize = 0;
    std::vector<std::pair<std::string, std::string>> parameters;
};

// One purchasable price tier, identified by its store product id.
struct PricingTier {
    std::string publicId;
    std::string productId;
    std::string marker;
    int sc = 0;
    int bonusSc = 0;
};

// When a tier other than the base one is in force for an offer.
struct PricingPeriod {
    std::string productId;
    bool nonPayersOnly = false;
    std::optional<std::int64_t> startsAt;  // seconds since 1970, inclusive
    std::optional<std::int64_t> endsAt;    // exclusive
};

struct ShopOffer {
    int order = 0;
    std::string baseProductId;
    std::vector<PricingPeriod> periods;
};

struct TrophyConfig {
    int order = 0;
    std::string identifier;
    int scReward = 0;
};

struct BotConfig {
    std::string name;
    double skill = 0.5;  // 0 = a beginner, 1 = meets every rule
    std::string countryCode;
};

struct PromoConfig {
    int id = 0;
    std::string title;
    std::string linkUrl;
};

struct Config {
    std::string gameId;
    std::string minClientVersion;
    std::string publicUrl;  // empty: URLs follow the Host the client used
    std::int64_t startingSc = 0;

    // Shared with the sandbox store and sandbox game services; never logged.
    std::string sandboxStoreSecret;
    std::string sandboxGoogleSecret;

    int matchExpirySeconds = 0;
    int authCodeMaxAgeSeconds = 0;
    // A final score above 0 sooner than this after the player's start is refused. 13 by
    // default: a whole match is the intro (1 s), two 0.1 s pauses between the darts of each of
    // the nine rounds, at least 1 s between rounds (eight times), the 0.5 s end and the 3 s
    // before the report, 14.3 s with darts that fly in no time; the server counts whole
    // seconds, hence one less. 0 for bot-driven test servers that play faster than real time.
    int fastestMatchSeconds = 0;
    int leagueLengthSeconds = 0;
    std::int64_t leagueAnchor = 0;  // a season boundary, seconds since 1970

    bool botsEnabled = true;
    int botWaitSeconds = 0;  // 0: a bot joins as soon as the match opens
    std::vector<BotConfig> bots;

    int baseXp = 0;
    int xpIncrease = 0;
    int levelRewardBase = 0;
    int levelRewardIncrease = 0;
    int xpWin = 0;
    int xpDraw = 0;
    int xpLoss = 0;

    int streakBonusCount = 0;
    int streakBonusSc = 0;

    int leaguePointsWin = 0;
    int leaguePointsDraw = 0;
    int leaguePointsLoss = 0;
    std::vector<int> leaguePrizes;  // by place, 1st first
    int leagueTopPlacements = 0;

    int adRewardSc = 0;
    int adDailyCap = 0;

    // Registrations and logins per client address: a bucket of `signInBurst` calls that
    // refills at `signInsPerMinute`. Loopback callers (the game's own embedded server, tests)
    // are left out unless `rateLimitLoopback`.
    int signInsPerMinute = 0;
    int signInBurst = 0;
    bool rateLimitLoopback = false;
    // Load balancers in front of the server (canonical IP addresses): on their connections
    // the client is the one their X-Forwarded-For header names. Nobody else's header counts.
    std::vector<std::string> trustedProxies;

    std::vector<TournamentConfig> tournaments;
    std::vector<PricingTier> tiers;
    std::vector<ShopOffer> offers;
    std::vector<TrophyConfig> trophies;
    std::vector<PromoConfig> promos;

    static Config Default();
    // Throws ConfigError naming the offending key.
    static Config FromJson(const nlohmann::json& doc);
    // Default() with `patch` merged over it (objects merge, arrays replace).
    static Config FromPatch(const nlohmann::json& patch);
    static Config FromFile(const std::string& path);

    const TournamentConfig* FindTournament(int id) const;
    const PricingTier* FindTier(const std::string& productId) const;
    const TrophyConfig* FindTrophy(const std::string& identifier) const;
};

// The built-in configuration document.
const nlohmann::json& DefaultConfigJson();

}  // namespace TournamentServer
