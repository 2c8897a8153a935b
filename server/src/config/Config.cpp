/*
 * Builds a checked Config from JSON. A file is parsed into a patch, the patch is merged over the
 * built-in document, and the complete result is read key by key through Reader, which carries each
 * key's path for the error text. A value that fails a check throws ConfigError, so callers get a
 * whole Config or none. Lists are also checked against each other: ids must be unique, and offers
 * may name only tiers that were read before them.
 */
#include "server/src/config/Config.h"

#include <fstream>
#include <set>
#include <sstream>

#include "server/src/common/IpAddress.h"
#include "server/src/common/TimeText.h"

namespace TournamentServer {
namespace {

using nlohmann::json;

// Reads typed values out of the config document with errors that name the key's path.
class Reader {
public:
    Reader(const json& node, std::string path) : node(node), path(std::move(path)) {}

    // A key that is present but null is returned as it is; the typed readers then refuse it for
    // its type.
    const json& Get(const std::string& key) const {
        if (!node.is_object() || !node.contains(key)) throw ConfigError("config: missing " + Name(key));
        return node.at(key);
    }
    Reader Object(const std::string& key) const {
        const json& v = Get(key);
        if (!v.is_object()) throw ConfigError("config: " + Name(key) + " must be an object");
        return Reader(v, Name(key));
    }
    // Takes lists of objects only. Each element's reader carries its index, so an error deep
    // inside reads like "bots.players[2].skill is out of range".
    std::vector<Reader> Array(const std::string& key) const {
        const json& v = Get(key);
        if (!v.is_array()) throw ConfigError("config: " + Name(key) + " must be an array");
        std::vector<Reader> out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_object()) throw ConfigError("config: " + Name(key) + "[" + std::to_string(i) + "] must be an object");
            out.emplace_back(v[i], Name(key) + "[" + std::to_string(i) + "]");
        }
        return out;
    }
    // Both bounds are inclusive.
    std::int64_t Int64(const std::string& key, std::int64_t min, std::int64_t max) const {
        const json& v = Get(key);
        if (!v.is_number_integer()) throw ConfigError("config: " + Name(key) + " must be an integer");
        auto n = v.get<std::int64_t>();
        if (n < min || n > max)
            throw ConfigError("config: " + Name(key) + " must be between " + std::to_string(min) + " and " +
                              std::to_string(max));
        return n;
    }
    int Int(const std::string& key, int min = 0, int max = 1'000'000'000) const {
        // Both bounds are ints, so the narrowing loses nothing.
        return static_cast<int>(Int64(key, min, max));
    }
    double Number(const std::string& key, double min, double max) const {
        const json& v = Get(key);
        // Integers pass too, so a skill may be written as 1 instead of 1.0.
        if (!v.is_number()) throw ConfigError("config: " + Name(key) + " must be a number");
        double d = v.get<double>();
        if (d < min || d > max) throw ConfigError("config: " + Name(key) + " is out of range");
        return d;
    }
    bool Bool(const std::string& key) const {
        const json& v = Get(key);
        if (!v.is_boolean()) throw ConfigError("config: " + Name(key) + " must be true or false");
        return v.get<bool>();
    }
    std::string Text(const std::string& key, bool allowEmpty = true) const {
        const json& v = Get(key);
        if (!v.is_string()) throw ConfigError("config: " + Name(key) + " must be a text");
        auto s = v.get<std::string>();
        if (!allowEmpty && s.empty()) throw ConfigError("config: " + Name(key) + " must not be empty");
        return s;
    }
    // Absent and null both mean no time, but a text that does not parse is an error and is not
    // taken for "none".
    std::optional<std::int64_t> OptTime(const std::string& key) const {
        if (!node.contains(key) || node.at(key).is_null()) return std::nullopt;
        auto t = ParseIsoUtc(Text(key));
        if (!t) throw ConfigError("config: " + Name(key) + " must be a UTC time like 2024-01-01T00:00:00Z");
        return t;
    }
    const json& Raw() const { return node; }
    std::string Name(const std::string& key) const { return path.empty() ? key : path + "." + key; }

private:
    // Refers into the caller's document and owns nothing; the document must outlive the Reader and
    // those made from it.
    const json& node;
    std::string path;
};

// Accepts digit groups joined by single dots. `digit` tells whether the current group has begun,
// so "1.0.0" passes, while "1.", ".1" and "1.0.0-beta" fail.
bool IsVersion(const std::string& v) {
    if (v.empty()) return false;
    bool digit = false;
    for (char c : v) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && digit) digit = false;
        else return false;
    }
    return digit;
}

}  // namespace

// Supplies no defaults: apart from the optional times of pricing periods, a key read here must be
// in `doc`. Keys it does not read, such as a trophy's "name", are ignored without an error. A
// partial document therefore has to come through FromPatch.
Config Config::FromJson(const json& doc) {
    Reader r(doc, "");
    Config c;
    c.gameId = r.Text("game_id", false);
    if (c.gameId.size() != 44) throw ConfigError("config: game_id must be 44 characters of URL-safe base64");
    c.minClientVersion = r.Text("min_client_version", false);
    if (!IsVersion(c.minClientVersion)) throw ConfigError("config: min_client_version must look like 1.0.0");
    c.publicUrl = r.Text("public_url");
    while (!c.publicUrl.empty() && c.publicUrl.back() == '/') c.publicUrl.pop_back();
    c.startingSc = r.Int64("starting_sc", 0, 1'000'000'000);

    auto secrets = r.Object("secrets");
    c.sandboxStoreSecret = secrets.Text("sandbox_store_secret", false);
    c.sandboxGoogleSecret = secrets.Text("sandbox_google_secret", false);

    auto timings = r.Object("timings");
    c.matchExpirySeconds = timings.Int("match_expiry_seconds", 1);
    c.authCodeMaxAgeSeconds = timings.Int("auth_code_max_age_seconds", 1);
    c.fastestMatchSeconds = timings.Int("fastest_match_seconds", 0, 180);
    c.leagueLengthSeconds = timings.Int("league_length_seconds", 60);
    // OptTime lets null and absence through, but seasons need a fixed boundary, so both are
    // refused here.
    auto anchor = timings.OptTime("league_starts_at");
    if (!anchor) throw ConfigError("config: missing timings.league_starts_at");
    c.leagueAnchor = *anchor;

    auto bots = r.Object("bots");
    c.botsEnabled = bots.Bool("enabled");
    c.botWaitSeconds = bots.Int("wait_seconds", 0);
    for (auto& b : bots.Array("players")) {
        BotConfig bot;
        bot.name = b.Text("name", false);
        bot.skill = b.Number("skill", 0.0, 1.0);
        bot.countryCode = b.Text("country_code");
        c.bots.push_back(std::move(bot));
    }
    // An empty list is fine while bots are off, though the "players" key itself must still be
    // there.
    if (c.botsEnabled && c.bots.empty()) throw ConfigError("config: bots.players must not be empty while bots are enabled");

    auto prog = r.Object("progression");
    c.baseXp = prog.Int("base_xp", 1);
    c.xpIncrease = prog.Int("xp_increase");
    c.levelRewardBase = prog.Int("level_reward_base");
    c.levelRewardIncrease = prog.Int("level_reward_increase");
    c.xpWin = prog.Int("xp_win");
    c.xpDraw = prog.Int("xp_draw");
    c.xpLoss = prog.Int("xp_loss");

    auto streak = r.Object("win_streak");
    c.streakBonusCount = streak.Int("bonus_count", 1, 1000);
    c.streakBonusSc = streak.Int("bonus_sc");

    auto league = r.Object("league");
    c.leaguePointsWin = league.Int("points_win");
    c.leaguePointsDraw = league.Int("points_draw");
    c.leaguePointsLoss = league.Int("points_loss");
    c.leagueTopPlacements = league.Int("top_placements", 0, 100);
    // Reader::Array accepts only objects, so this list of plain integers is checked by hand. Its
    // order is kept, since the position is the league place.
    const json& prizes = league.Get("prizes");
    if (!prizes.is_array()) throw ConfigError("config: league.prizes must be an array of integers");
    for (auto& p : prizes) {
        // The range is tested on the 64-bit value, before get<int> would cut it down.
        if (!p.is_number_integer() || p.get<std::int64_t>() < 0 || p.get<std::int64_t>() > 1'000'000'000)
            throw ConfigError("config: league.prizes must be an array of non-negative integers");
        c.leaguePrizes.push_back(p.get<int>());
    }

    auto ads = r.Object("ads");
    c.adRewardSc = ads.Int("reward_sc");
    c.adDailyCap = ads.Int("daily_cap");

    auto limits = r.Object("rate_limits");
    c.signInsPerMinute = limits.Int("sign_ins_per_minute", 1);
    c.signInBurst = limits.Int("sign_in_burst", 1);
    c.rateLimitLoopback = limits.Bool("include_loopback");
    const json& proxies = limits.Get("trusted_proxies");
    if (!proxies.is_array()) throw ConfigError("config: rate_limits.trusted_proxies must be an array of IP addresses");
    for (auto& p : proxies) {
        auto address = p.is_string() ? CanonicalIp(p.get<std::string>()) : std::nullopt;
        if (!address)
            throw ConfigError("config: rate_limits.trusted_proxies must be an array of IP addresses, got " + p.dump());
        c.trustedProxies.push_back(*address);
    }

    std::set<int> ids;
    for (auto& t : r.Array("tournaments")) {
        TournamentConfig tc;
        tc.id = t.Int("id", 1);
        // insert reports false for an id already seen. FindTournament returns the first match, so
        // a second tournament with that id could not be found by it.
        if (!ids.insert(tc.id).second) throw ConfigError("config: tournament id " + std::to_string(tc.id) + " is used twice");
        // Only a number to sort by: it may be negative, and the vector itself stays in document
        // order.
        tc.order = t.Int("order", -1'000'000, 1'000'000);
        tc.name = t.Text("name", false);
        tc.description = t.Text("description");
        tc.entryFee = t.Int("entry_fee");
        tc.prize = t.Int("prize");
        auto params = t.Object("parameters");
        // Values stay texts, even numeric ones like "1.5". The JSON library keeps object keys
        // sorted, so the pairs come out by name, UNDO_COST before UNDO_USES, and not as written.
        for (auto& [k, v] : params.Raw().items()) {
            if (!v.is_string()) throw ConfigError("config: " + params.Name(k) + " must be a text");
            tc.parameters.emplace_back(k, v.get<std::string>());
        }
        c.tournaments.push_back(std::move(tc));
    }

    auto shop = r.Object("shop");
    // Filled by the tiers and consulted by the offers, so the tiers must be read first.
    std::set<std::string> products;
    for (auto& t : shop.Array("tiers")) {
        PricingTier tier;
        tier.publicId = t.Text("public_id", false);
        tier.productId = t.Text("product_id", false);
        tier.marker = t.Text("marker");
        tier.sc = t.Int("sc");
        tier.bonusSc = t.Int("bonus_sc");
        // Must run before the move below, which leaves `tier` without its product id.
        if (!products.insert(tier.productId).second)
            throw ConfigError("config: shop product " + tier.productId + " is listed twice");
        c.tiers.push_back(std::move(tier));
    }
    for (auto& o : shop.Array("offers")) {
        ShopOffer offer;
        offer.order = o.Int("order", -1'000'000, 1'000'000);
        offer.baseProductId = o.Text("base_product_id", false);
        if (!products.count(offer.baseProductId))
            throw ConfigError("config: " + o.Name("base_product_id") + " names no tier");
        for (auto& p : o.Array("pricing_periods")) {
            PricingPeriod period;
            period.productId = p.Text("product_id", false);
            // A period switches to another listed tier and carries no price of its own, so its
            // product needs an entry in "tiers" just like the base product.
            if (!products.count(period.productId)) throw ConfigError("config: " + p.Name("product_id") + " names no tier");
            period.nonPayersOnly = p.Bool("non_payers_only");
            // Absent or null leaves that end of the period unset.
            period.startsAt = p.OptTime("starts_at");
            period.endsAt = p.OptTime("ends_at");
            offer.periods.push_back(std::move(period));
        }
        c.offers.push_back(std::move(offer));
    }

    std::set<std::string> trophyIds;
    for (auto& t : r.Array("trophies")) {
        TrophyConfig tc;
        tc.order = t.Int("order", -1'000'000, 1'000'000);
        tc.identifier = t.Text("identifier", false);
        tc.scReward = t.Int("sc_reward");
        // At most 64 characters, all of which can stand in a URL without escaping.
        if (tc.identifier.size() > 64 ||
            tc.identifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") !=
                std::string::npos)
            throw ConfigError("config: " + t.Name("identifier") + " may hold only letters, digits, _ and -");
        if (!trophyIds.insert(tc.identifier).second)
            throw ConfigError("config: trophy " + tc.identifier + " is listed twice");
        c.trophies.push_back(std::move(tc));
    }

    for (auto& p : r.Array("promos")) {
        PromoConfig promo;
        promo.id = p.Int("id", 1);
        promo.title = p.Text("title");
        promo.linkUrl = p.Text("link_url", false);
        c.promos.push_back(std::move(promo));
    }
    return c;
}

// The built-in document passes through the same checks as an operator's file.
Config Config::Default() { return FromJson(DefaultConfigJson()); }

// Works on a copy, as the built-in document is shared. A patch of {"ads": {"daily_cap": 3}} keeps
// the default reward, while a "tournaments" list replaces all the built-in ones. A null member in
// a patched object removes its key, and FromJson then reports a required key as missing; nulls
// inside a replaced list stay.
Config Config::FromPatch(const json& patch) {
    json doc = DefaultConfigJson();
    doc.merge_patch(patch);
    return FromJson(doc);
}

Config Config::FromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ConfigError("config: cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    json patch = json::parse(text.str(), nullptr, false);
    // A merge patch that is not an object would replace the whole document, so only objects go on.
    // "{}" gives the plain defaults, while an empty file is an error.
    if (patch.is_discarded() || !patch.is_object()) throw ConfigError("config: " + path + " is not a JSON object");
    return FromPatch(patch);
}

// The pointer leads into `tournaments`: it is good only while this Config lives and the list is
// unchanged. An unknown id gives nullptr, which callers must check.
const TournamentConfig* Config::FindTournament(int id) const {
    for (auto& t : tournaments)
        if (t.id == id) return &t;
    return nullptr;
}

// Searches by store product id, not by `publicId`. Product ids are unique after FromJson, so the
// first match is the only one.
const PricingTier* Config::FindTier(const std::string& productId) const {
    for (auto& t : tiers)
        if (t.productId == productId) return &t;
    return nullptr;
}

// Identifiers are compared exactly, including case.
const TrophyConfig* Config::FindTrophy(const std::string& identifier) const {
    for (auto& t : trophies)
        if (t.identifier == identifier) return &t;
    return nullptr;
}

}  // namespace TournamentServer
