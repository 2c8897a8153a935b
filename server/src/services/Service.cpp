/*
 * Answers a backend call by taking its path and body through input checks, the sign-in limit, due
 * upkeep, kept answers, the token check and a handler, then dumping the handler's JSON. The
 * endpoint table decides which of these stages a path needs. Call and TryCall share Answer and
 * differ in whether it may wait; TryCall gives none when the call must go to a thread that may.
 * Calls share the answer cache, the sign-in limiter and the atomic time of the next upkeep, which
 * lets one thread run a due round while the others carry on.
 */
#include "server/src/services/Service.h"

#include <filesystem>
#include <unordered_map>

#include "log/Log.h"
#include "server/src/services/Accounts.h"
#include "server/src/services/Economy.h"
#include "server/src/common/Crypto.h"
#include "server/src/common/Input.h"
#include "server/src/services/Leagues.h"
#include "server/src/services/Matches.h"
#include "server/src/services/Records.h"

namespace TournamentServer {
namespace {

using nlohmann::json;
using Handler = json (*)(Context&);

// The table below fills this by position, so a new field belongs at the end with a default. For
// example {handler, true, false, true} needs a token, is no sign-in and is readMostly.
struct Endpoint {
    Handler handler;
    bool needsToken;
    bool signIn = false;  // counts against the caller's address's sign-in rate limit
    // Usually answered from a read alone, so worth trying where waiting is not allowed.
    bool readMostly = false;
    // Set for calls whose answers are kept (see AnswerCache): what the answer shows that
    // moves with the clock and not with the data, part of the key it is kept under.
    std::int64_t (*moment)(const Context&) = nullptr;
};

json TournamentInfos(Context& ctx) {
    json list = json::array();
    for (const TournamentConfig& t : ctx.config.tournaments) {
        json params = json::array();
        for (auto& [k, v] : t.parameters) params.push_back({{"key", k}, {"value", v}});
        list.push_back({{"id", t.id},
                        {"order", t.order},
                        {"name", t.name},
                        {"icon_url", Records::ImageUrl(ctx, "tournament", std::to_string(t.id))},
                        {"description", t.description},
                        {"entry_fee", t.entryFee},
                        {"prize", t.prize},
                        {"tournament_parameters", std::move(params)}});
    }
    return {{"tournament_infos", std::move(list)}};
}

// Built once on first use and constant afterwards, so threads look paths up without a lock.
const std::unordered_map<std::string, Endpoint>& Endpoints() {
    static const std::unordered_map<std::string, Endpoint> table = {
        {"/register_anonymous", {Accounts::RegisterAnonymous, false, true}},
        {"/login_anonymous", {Accounts::LoginAnonymous, false, true}},
        {"/login_google_play", {Accounts::LoginGooglePlay, false, true}},
        {"/login", {Accounts::Login, false, true}},
        {"/tournament_infos", {TournamentInfos, true, false, true}},
        {"/start_match", {Matches::StartMatch, true}},
        {"/update_score", {Matches::UpdateScore, true}},
        {"/submit_score", {Matches::SubmitScore, true}},
        {"/abort_match", {Matches::AbortMatch, true}},
        {"/updates", {Matches::Updates, true, false, true, Matches::UpdatesMoment}},
        {"/league_rankings", {Leagues::Rankings, true, false, true}},
        {"/claim_ad_reward", {Economy::ClaimAdReward, true}},
        {"/spend_soft_currency", {Economy::SpendSoftCurrency, true}},
        {"/currency_shop_offers", {Economy::CurrencyShopOffers, true, false, true}},
        {"/currency_shop_product_ids", {Economy::CurrencyShopProductIds, true, false, true}},
        {"/consume_purchase", {Economy::ConsumePurchase, true}},
        {"/trophies", {Economy::Trophies, true, false, true}},
        {"/claim_trophy_reward", {Economy::ClaimTrophyReward, true}},
    };
    return table;
}

std::string Error(const std::string& text) { return json{{"error", text}}.dump(); }

// Paths are echoed in errors; keep them short and printable.
std::string Printable(const std::string& path) {
    // Bytes outside 0x20 to 0x7e become '?', so the cut at 80 bytes cannot leave half a UTF-8
    // character. dump() in Error throws on broken UTF-8, and Answer reports an unknown path
    // outside its try block.
    std::string out;
    for (char c : path.substr(0, 80)) out.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    return out;
}

// Compares text, covering IPv4, IPv6 and IPv4 mapped into IPv6. An empty (unknown) address is not
// loopback, so it stays under the sign-in limit.
bool IsLoopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

}  // namespace

// Members are initialised in the order the class declares them: config comes first because signIns
// reads its limits from it. A null clock is replaced by the system clock.
Service::Service(Config cfg, const std::string& dataDir, std::shared_ptr<Clock> clk, const std::string& database)
    : config(std::move(cfg)),
      clock(clk ? std::move(clk) : std::make_shared<SystemClock>()),
      db(OpenDatabase(database, dataDir)),
      images((std::filesystem::path(dataDir) / "images").string()),
      signIns(config.signInsPerMinute, config.signInBurst) {
    Logging::AddSecret(config.sandboxStoreSecret);
    Logging::AddSecret(config.sandboxGoogleSecret);
    for (const TournamentConfig& t : config.tournaments) images.Allow("tournament", std::to_string(t.id));
    // Shop pictures are named by position, counted from 1: three offers allow "1", "2" and "3".
    for (std::size_t i = 0; i < config.offers.size(); ++i) images.Allow("shop", std::to_string(i + 1));
    for (const TrophyConfig& t : config.trophies) images.Allow("trophy", t.identifier);
    for (const PromoConfig& p : config.promos) images.Allow("promo", std::to_string(p.id));
    auto c = db->Acquire();
    // There is no request at this point, so the context gets an empty object and an empty base
    // URL.
    json none = json::object();
    Context ctx{config, *db, *c, clock->NowSeconds(), "", none};
    Matches::EnsureBots(ctx);
}

std::string Service::Call(const std::string& path, const std::string& body, const std::string& baseUrl,
                          const std::string& clientAddress) {
    // Answer gives none only after a WouldWait, so this dereference relies on nothing throwing one
    // while mayWait is true.
    return *Answer(path, body, baseUrl, clientAddress, true);
}

std::optional<std::string> Service::TryCall(const std::string& path, const std::string& body,
                                            const std::string& baseUrl, const std::string& clientAddress) {
    if (!db->ReadsAreLocal()) return std::nullopt;
    auto it = Endpoints().find(path);
    // An unknown path gives none here too; Call then words the error.
    if (it == Endpoints().end() || !it->second.readMostly) return std::nullopt;
    // The upkeep is a write: the call that is due to run it goes where it may wait.
    if (clock->NowSeconds() >= nextMaintenance.load()) return std::nullopt;
    return Answer(path, body, baseUrl, clientAddress, false);
}

std::optional<std::string> Service::Answer(const std::string& path, const std::string& body,
                                           const std::string& baseUrl, const std::string& clientAddress,
                                           bool mayWait) {
    bool tooDeep = false;
    json request = Input::ParseBody(body, tooDeep);
    if (tooDeep) return Error("JSON body nested deeper than " + std::to_string(Input::MAX_JSON_DEPTH) + " levels");
    if (request.is_discarded()) return Error("Invalid JSON body");
    if (!request.is_object()) return Error("Request body must be a JSON object");
    auto it = Endpoints().find(path);
    if (it == Endpoints().end()) return Error("Unknown path: " + Printable(path));
    try {
        // From here on a throw becomes an error answer through the catches below.
        auto gameId = Input::RequireText(request, "game_id", 128);
        if (gameId != config.gameId) return Error("Unknown game_id");
        Input::OptionalText(request, "locale", 64);
        // TryTake stands last so that exempt calls use up nothing, and the check comes before
        // Acquire so that a refused call takes no connection. Sign-in paths are not readMostly, so
        // TryCall turns them away before this point and a call is counted once.
        if (it->second.signIn && (config.rateLimitLoopback || !IsLoopback(clientAddress)) &&
            !signIns.TryTake(clientAddress, clock->NowMs()))
            return Error("Too many sign-ins from this address, try again in a minute");

        auto lease = db->Acquire();
        std::int64_t now = clock->NowSeconds();
        // Upkeep writes, so it runs only where waiting is allowed. It comes before the handler,
        // which then sees the results of a round this call ran.
        if (mayWait) MaintainIfDue(*lease, now);
        Context ctx{config, *db, *lease, now, baseUrl, request};
        ctx.mayWait = mayWait;
        // A kept answer is looked up before anything is read, the token included: the
        // version covers the tokens too, so one that was revoked misses.
        std::optional<std::string> key, version;
        if (it->second.moment) {
            if (auto token = Input::OptionalText(request, "api_token", 256)) {
                // Whatever shapes the answer besides the data is in the key: the path, the
                // caller's token, the base URL and the moment. The token goes in as a hash, so the
                // cache does not hold its text. A call without a token skips the cache.
                key = path + '\n' + Crypto::Sha256Hex(*token) + '\n' + baseUrl + '\n' +
                      std::to_string(it->second.moment(ctx));
                version = db->DataVersion(*lease);
                if (auto kept = answers.Find(*key, *version)) return kept;
            }
        }
        if (it->second.needsToken) Accounts::Authenticate(ctx);
        std::string answer = it->second.handler(ctx).dump();
        // Read after `version`: should anything have changed since, the version has moved on
        // and this answer is never given again.
        if (key && ctx.reusable) answers.Store(*key, *version, answer);
        return answer;
    } catch (const WouldWait&) {
        // Tells TryCall's caller to send the same request through Call.
        return std::nullopt;
    } catch (const ApiError& e) {
        return Error(e.what());
    } catch (const std::exception& e) {
        // Only an ApiError's text reaches the client; the details of other failures stay in the
        // log.
        Logging::Errorf("request {} failed: {}", Printable(path), e.what());
        return Error("Internal server error");
    }
}

json Service::PickPromos(const std::map<std::string, std::string>& query, const std::string& baseUrl) {
    // The keys must be there and not empty, but their values do not change the list. The first one
    // lacking is named: with only g and f given, the error names p.
    for (const char* key : {"g", "p", "f", "w"})
        if (!query.count(key) || query.at(key).empty()) return {{"error", std::string("Missing query key ") + key}, {"ads", json::array()}};
    json ads = json::array();
    for (const PromoConfig& p : config.promos)
        ads.push_back({{"id", p.id},
                       {"image_url", baseUrl + "/images/promo/" + std::to_string(p.id) + ".png"},
                       {"link_url", p.linkUrl}});
    return {{"error", ""}, {"ads", std::move(ads)}};
}

void Service::MaintainIfDue(Connection& c, std::int64_t now) {
    std::int64_t due = nextMaintenance.load();
    // The exchange picks one thread per round. If due is 100 and two threads arrive at 100, one
    // moves it to 101 and runs the upkeep; the other finds it changed and goes on without waiting.
    // A failed round is logged, not thrown, so the call is still answered.
    if (now < due || !nextMaintenance.compare_exchange_strong(due, now + 1)) return;
    try {
        Maintain(c, now);
    } catch (const std::exception& e) {
        Logging::Errorf("maintenance failed: {}", e.what());
    }
}

void Service::Maintain(Connection& c, std::int64_t now) {
    json none = json::object();
    Context ctx{config, *db, c, now, "", none};
    // The three steps are kept or dropped together. The body may run again after a lost race, so
    // its counts are locals that start afresh.
    ctx.Write([&] {
        // Several instances on one database: one of them runs each round.
        if (!db->ClaimMaintenance(c)) return;
        int bots = Matches::JoinDueBots(ctx);
        int expired = Matches::ExpireDue(ctx);
        int seasons = Leagues::CloseFinished(ctx);
        if (bots || expired || seasons)
            Logging::Infof("maintenance: {} bot matches, {} expired, {} league seasons closed", bots, expired, seasons);
    });
}

// Runs whether or not a round is due, and lets exceptions out, unlike MaintainIfDue. Moving the
// next time first keeps calls in the same second from starting another round.
void Service::RunMaintenance() {
    auto lease = db->Acquire();
    std::int64_t now = clock->NowSeconds();
    nextMaintenance.store(now + 1);
    Maintain(*lease, now);
}

}  // namespace TournamentServer
