/*
 * Sends the backend calls and turns their JSON answers into typed records. A call's pairs go
 * through Request, which adds the standard keys and posts them; the answer comes back through
 * Deliver, which builds the record, applies the call's effect on the shared state and then tells
 * the caller. The logins feed the token and user id that this state holds, and StartMatch sets the
 * match id that the score and abort calls send. Init must therefore come first, and StartMatch
 * must have succeeded before a score is sent.
 */
#include "backend/API.h"

#include "backend/RequestFrame.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/net/WebClient.h"

namespace Tandrel::Tournaments {

namespace {

Engine::KeyValueStore& Store() { return Engine::Runtime::Current().Store(); }

// A failed save is logged and not thrown, so a login goes on with the token it holds in memory.
void SaveStore() {
    try {
        Store().Save();
    } catch (const Engine::StorageError& e) {
        Engine::Log::Error(std::string("SAVE TOKEN FAILED: ") + e.what());
    }
}

// Gives nothing both for a missing key and for a store that cannot be read. A stored empty text
// does come back as a value, which is why the logins also test for empty.
std::optional<std::string> StoredText(const char* key) {
    try {
        if (!Store().HasKey(key)) return std::nullopt;
        std::string value = Store().GetString(key, "");
        // Registered with the log before the value is handed out, so that no caller can log it
        // first.
        Engine::Log::AddSecret(value);
        return value;
    } catch (const Engine::StorageError& e) {
        Engine::Log::Error(std::string("CANNOT READ THE STORE: ") + e.what());
        return std::nullopt;
    }
}

// A missing resource, broken JSON, a non-object or a version that is not a string all give the
// fallback. Init passes the current version, so a failed read changes nothing.
std::string AppVersion(const std::string& fallback) {
    auto text = Engine::Runtime::Current().GetResources().LoadText("VersionInfo");
    if (!text) return fallback;
    auto info = ParseJson(*text);
    if (!info || !info->is_object()) return fallback;
    auto it = info->find("version");
    return it != info->end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Lets callers pass an empty callback; calling an empty std::function would throw.
template <class T>
void Answer(const API::Callback<T>& callback, Result<T> result) {
    if (callback) callback(std::move(result));
}

// The common end of every call: a failure passes on, a success becomes the
// record; a record that cannot be read fails with the reader's message, so
// the caller hears back in every case. `effect` runs only for a good record.
template <class T, class Make, class Effect>
void Deliver(Result<Json> answer, const API::Callback<T>& callback, Make make, Effect effect) {
    if (!answer.IsOk()) return Answer(callback, Result<T>::Fail(answer.Error()));
    // Held as an optional so that a record type needs no default constructor.
    std::optional<T> record;
    std::string error;
    // Only the reading is guarded. An exception from the effect or the callback is not turned into
    // a failure, which would call the callback a second time.
    try {
        record.emplace(make(answer.Value()));
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!record) return Answer(callback, Result<T>::Fail(error));
    // Runs before the callback, so the caller already finds the new user id, match id or seeded
    // generator in place. The record is moved away only afterwards.
    effect(*record);
    Answer(callback, Result<T>::Ok(std::move(*record)));
}

// A constructor cannot be passed as a function, so this wraps it for Deliver.
template <class T>
T Make(const Json& data) {
    return T(data);
}

constexpr auto NoEffect = [](const auto&) {};

}  // namespace

void API::Init(const std::string& url, const std::string& gid, const std::string& loc) {
    apiURL = url;
    while (!apiURL.empty() && apiURL.back() == '/') apiURL.pop_back();
    gameId = gid;
    locale = loc;
    // Replaces the token in memory, also with nothing when the store has none.
    apiToken = StoredText(API_TOKEN_KEY);
    clientVersion = AppVersion(clientVersion);
}

// One generator, built on first use and shared by the process: any extra draw shifts the numbers a
// match gets after it.
RandomGenerator& API::Random() {
    static RandomGenerator generator;
    return generator;
}

Engine::Net::WebRequest API::CreateRequestToURL(const std::string& url, const Args& args) {
    return CreateRequestToURLWithHash(url, Frame::ParametersFromPairs(args));
}

// Takes the parameters by value, so the standard keys go into its own copy. The token is read
// here, and a request already built keeps the one it was given.
Engine::Net::WebRequest API::CreateRequestToURLWithHash(const std::string& url, Json parameters) {
    Frame::AddStandardKeys(parameters, apiToken, gameId, locale);
    return Frame::BuildPost(apiURL, url, parameters);
}

// The callback is called without a test for empty. Callers here pass a lambda of their own, which
// leaves that test to Answer.
void API::Request(const std::string& url, Args args, Callback<Json> callback) {
    Engine::Runtime::Current().Web().Send(CreateRequestToURL(url, args),
                                          [callback = std::move(callback)](Engine::Net::WebResponse response) {
                                              callback(Frame::ReadAnswer(response));
                                          });
}

// An answer without a text token leaves the old one in force, both in memory and in the store.
void API::StoreApiToken(const Json& res) {
    auto it = res.find("api_token");
    if (it == res.end() || !it->is_string()) return;
    apiToken = it->get<std::string>();
    Engine::Log::AddSecret(*apiToken);
    Store().SetString(API_TOKEN_KEY, *apiToken);
    SaveStore();
}

void API::LoginSilent(Callback<LoginResponse> callback) {
    // An empty token counts as none, and no request is sent.
    if (!apiToken || apiToken->empty()) {
        // Still answered from a later frame, like every other call.
        Engine::Rx::MainThread().Post([callback] { Answer(callback, Result<LoginResponse>::Fail("No api_token found")); });
        return;
    }
    // No pairs are needed, because the token travels with the standard keys.
    Request("/login", {}, [callback](Result<Json> res) {
        Deliver(std::move(res), callback, Make<LoginResponse>, [](const LoginResponse& r) { myUserId = r.user.id; });
    });
}

void API::LoginGooglePlay(const std::string& authCode, Callback<LoginResponse> callback) {
    Engine::Log::AddSecret(authCode);
    Request("/login_google_play", {"auth_code", authCode, "client_type", clientType, "version", clientVersion},
            [callback](Result<Json> res) {
                // Must come before Deliver, which takes the answer away. The token is thus kept
                // even if the record then proves unreadable.
                if (res.IsOk()) StoreApiToken(res.Value());
                Deliver(std::move(res), callback, Make<LoginResponse>,
                        [](const LoginResponse& r) { myUserId = r.user.id; });
            });
}

// Takes one or two requests: a stored personal token logs in directly, otherwise registering
// yields a token and the login follows from inside that answer.
void API::LoginAnonymous(Callback<LoginResponse> callback) {
    auto stored = StoredText(PERSONAL_TOKEN_KEY);
    if (stored && !stored->empty()) return LoginAnonymousWith(*stored, std::move(callback));

    Request("/register_anonymous", {}, [callback](Result<Json> res) {
        std::optional<std::string> token;
        if (res.IsOk()) {
            auto it = res.Value().find("personal_token");
            if (it != res.Value().end() && it->is_string() && !it->get<std::string>().empty())
                token = it->get<std::string>();
        }
        // Whatever went wrong, the player is told the same.
        if (!token) return Answer(callback, Result<LoginResponse>::Fail("Cannot register anonymous user"));
        Engine::Log::AddSecret(*token);
        // Saved before the login is tried, so that a login that fails for a passing reason finds
        // the same account next time instead of registering another.
        Store().SetString(PERSONAL_TOKEN_KEY, *token);
        SaveStore();
        LoginAnonymousWith(*token, callback);
    });
}

void API::LoginAnonymousWith(const std::string& personalToken, Callback<LoginResponse> callback) {
    Request("/login_anonymous",
            {"personal_token", personalToken, "client_type", clientType, "version", clientVersion},
            [callback](Result<Json> res) {
                if (!res.IsOk()) {
                    // The account is gone at the backend: the next login registers a new one.
                    if (res.Error() == "Invalid personal_token") {
                        // Only that exact error text forgets the token. Any other failure, such as
                        // a lost connection, keeps it, since the token is what leads back to the
                        // account. This call still reports the failure and does not register again
                        // by itself.
                        Store().DeleteKey(PERSONAL_TOKEN_KEY);
                        SaveStore();
                    }
                    return Answer(callback, Result<LoginResponse>::Fail(res.Error()));
                }
                StoreApiToken(res.Value());
                Deliver(std::move(res), callback, Make<LoginResponse>,
                        [](const LoginResponse& r) { myUserId = r.user.id; });
            });
}

void API::GetTournaments(Callback<std::vector<TournamentInfo>> callback) {
    Request("/tournament_infos", {}, [callback](Result<Json> res) {
        // The answer becomes a list, so a reader function stands in for a record's constructor.
        Deliver(std::move(res), callback, ReadTournamentList, NoEffect);
    });
}

void API::StartMatch(const TournamentInfo& tournamentInfo, Callback<StartMatchResponse> callback) {
    Request("/start_match", {"tournament_info_id", tournamentInfo.id}, [callback](Result<Json> res) {
        Deliver(std::move(res), callback, Make<StartMatchResponse>, [](const StartMatchResponse& r) {
            // Reached only for a readable record: a failed start leaves the previous match id and
            // the generator as they were.
            currentMatchId = r.match.id;
            // A seed with a zero half keeps a word of the generator's state: from the initial
            // state every seed draws the rules it draws in a fresh process, as the opponent does.
            Random().Reset();
            Random().SetSeed(r.match.randomSeed);
        });
    });
}

void API::SendScore(const char* path, int score, const std::optional<std::vector<GameData>>& gameData,
                    Callback<SubmitScoreResponse> callback) {
    // Null leaves the key out of the request, while an empty list is still sent as []. Absent data
    // and no entries therefore stay distinct.
    Json data = nullptr;
    if (gameData) {
        data = Json::array();
        for (const auto& g : *gameData) data.push_back(g.ToHashtable());
    }
    // The match id is read at the moment of the call, so a score sent after another match has
    // started counts for that newer match. Before the first start it is 0.
    Request(path, {"match_id", currentMatchId, "score", score, "game_data", std::move(data)},
            [callback](Result<Json> res) { Deliver(std::move(res), callback, Make<SubmitScoreResponse>, NoEffect); });
}

void API::SubmitScore(int score, const std::optional<std::vector<GameData>>& gameData,
                      Callback<SubmitScoreResponse> callback) {
    SendScore("/submit_score", score, gameData, std::move(callback));
}

void API::UpdateScore(int score, const std::optional<std::vector<GameData>>& gameData,
                      Callback<SubmitScoreResponse> callback) {
    SendScore("/update_score", score, gameData, std::move(callback));
}

namespace {

// A call with the common shape: its pairs, its record, no effect of its own.
template <class T>
void Simple(void (*request)(const std::string&, API::Args, API::Callback<Json>), const char* path, API::Args args,
            API::Callback<T> callback) {
    // Request is private to API, so this free function cannot name it; the API methods pass its
    // address in.
    request(path, std::move(args),
            [callback](Result<Json> res) { Deliver(std::move(res), callback, Make<T>, NoEffect); });
}

}  // namespace

void API::AbortMatch(Callback<AbortMatchResponse> callback) {
    // The match id is not cleared afterwards and stays that of the last match started.
    Simple(&API::Request, "/abort_match", {"match_id", currentMatchId}, std::move(callback));
}

void API::GetUpdates(Callback<GetUpdatesResponse> callback) {
    Simple(&API::Request, "/updates", {}, std::move(callback));
}

void API::GetLeagueRankings(int pageSize, int page, bool aroundUser, Callback<GetLeagueRankingsResponse> callback) {
    // Size and page go out as given, with no range check on this side.
    Simple(&API::Request, "/league_rankings", {"page_size", pageSize, "page", page, "around_user", aroundUser},
           std::move(callback));
}

void API::ClaimAdReward(Callback<ClaimAdRewardResponse> callback) {
    Simple(&API::Request, "/claim_ad_reward", {}, std::move(callback));
}

void API::SpendSoftCurrency(int amount, Callback<SpendSoftCurrencyResponse> callback) {
    Simple(&API::Request, "/spend_soft_currency", {"amount", amount}, std::move(callback));
}

void API::GetCurrencyShopOffers(Callback<GetCurrencyShopOffersResponse> callback) {
    Simple(&API::Request, "/currency_shop_offers", {}, std::move(callback));
}

void API::GetCurrencyShopProductIds(Callback<GetCurrencyShopProductIdsResponse> callback) {
    Simple(&API::Request, "/currency_shop_product_ids", {}, std::move(callback));
}

void API::ConsumePurchase(const std::string& receipt, Callback<ConsumePurchaseResponse> callback) {
    // The receipt is not stored here, so the caller must hold on to it if it may have to be sent
    // again after a failure.
    Simple(&API::Request, "/consume_purchase", {"receipt", receipt}, std::move(callback));
}

void API::GetTrophies(Callback<GetTrophiesResponse> callback) {
    Simple(&API::Request, "/trophies", {}, std::move(callback));
}

void API::ClaimTrophyReward(const std::string& identifier, Callback<ClaimTrophyRewardResponse> callback) {
    Simple(&API::Request, "/claim_trophy_reward", {"trophy_id", identifier}, std::move(callback));
}

}  // namespace Tandrel::Tournaments
