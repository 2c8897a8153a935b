/*
 * Plays the part of an online game service with local data: sign-in, one-use auth codes,
 * achievements and best scores. Activate comes first, then SignIn finds a remembered account or
 * asks the chooser, and both ways end in Finish, which stores the account and makes the code.
 * Achievement changes share one read-change-write path in UpdateAchievement and, like new scores,
 * are refused until sign-in succeeds. Results reach callers through Later, on the main-thread
 * scheduler, except that Finish, itself run by Later, calls back directly.
 */
#include "platform/SandboxGameServices.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "platform/SandboxSignature.h"

namespace Darts {

namespace {

using Json = nlohmann::json;

constexpr const char* ACCOUNT_KEY = "sandbox.gs.account";
constexpr const char* ACCOUNTS_KEY = "sandbox.gs.accounts";
constexpr const char* ACHIEVEMENTS_KEY = "sandbox.gs.achievements";
constexpr const char* LEADERBOARD_KEY = "sandbox.gs.leaderboard";

Engine::KeyValueStore& PlayerDataStore() { return Engine::Runtime::Current().Store(); }

// Text that does not parse, or that holds another JSON type than `fallback`, gives `fallback`. So
// the fallback also states the expected shape: a caller passing Json::array() can loop over the
// result without checking it.
Json ReadPlayerData(const char* key, Json fallback) {
    auto parsed = Json::parse(PlayerDataStore().GetString(key, ""), nullptr, false);
    return parsed.is_discarded() || parsed.type() != fallback.type() ? fallback : parsed;
}

void WritePlayerData(const char* key, const Json& value) {
    PlayerDataStore().SetString(key, value.dump());
    try {
        PlayerDataStore().Save();
    } catch (const Engine::StorageError& e) {
        // A failed save ends here as a log line; the caller is not told and carries on.
        Engine::Log::Error(std::string("SANDBOX GAME SERVICES CANNOT SAVE: ") + e.what());
    }
}

// An entry without a string id is no account, while a missing name is accepted.
std::optional<SandboxAccount> AccountFrom(const Json& j) {
    if (!j.is_object() || !j.contains("id") || !j["id"].is_string()) return std::nullopt;
    return SandboxAccount{j["id"].get<std::string>(), j.value("name", std::string())};
}

}  // namespace

const char* ToString(SignInStatus s) {
    switch (s) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::UiSignInRequired: return "UiSignInRequired";
        case SignInStatus::NetworkError: return "NetworkError";
        case SignInStatus::InternalError: return "InternalError";
    }
    // Reached for a value that no case above names.
    return "InternalError";
}

SandboxGameServices::SandboxGameServices(IAccountChooser& chooser, IGameServicesScreens* screens,
                                         std::string googleSecret, std::function<std::int64_t()> unixNow)
    : chooser(chooser), screens(screens), googleSecret(std::move(googleSecret)), unixNow(std::move(unixNow)) {}

// The closure holds only a weak reference to `alive`, which dies with this object. That is what
// allows `work` to capture `this`; it also means that a caller's callback is dropped if the object
// goes first.
void SandboxGameServices::Later(std::function<void()> work) {
    Engine::Rx::MainThread().Post([live = std::weak_ptr<bool>(alive), work = std::move(work)] {
        if (!live.expired()) work();
    });
}

// The config is read when a sign-in finishes, not when it starts, so the latest call decides
// whether a code is made.
void SandboxGameServices::Activate(const GameServicesConfig& c) {
    config = c;
    activated = true;
    Engine::Log::Info(std::string("SANDBOX GAME SERVICES ACTIVE, AUTH CODE ") +
                      (c.requestServerAuthCode ? "REQUESTED" : "NOT REQUESTED"));
}

void SandboxGameServices::SignIn(SignInMode mode, std::function<void(SignInStatus)> callback) {
    if (!activated) {
        Engine::Log::Error("SANDBOX GAME SERVICES: sign-in before activation");
        Later([callback] { callback(SignInStatus::InternalError); });
        return;
    }
    // One sign-in at a time: a second request fails at once and leaves the first running.
    if (signingIn) {
        Later([callback] { callback(SignInStatus::InternalError); });
        return;
    }
    // A remembered account serves both modes and skips the chooser. SignOut removes it, so after
    // that a silent sign-in answers UiSignInRequired.
    auto remembered = AccountFrom(ReadPlayerData(ACCOUNT_KEY, Json::object()));
    if (remembered) {
        signingIn = true;
        Later([this, remembered, callback] { Finish(remembered, callback); });
        return;
    }
    if (mode == SignInMode::Silent) {
        Later([callback] { callback(SignInStatus::UiSignInRequired); });
        return;
    }
    std::vector<SandboxAccount> known;
    for (const auto& j : ReadPlayerData(ACCOUNTS_KEY, Json::array()))
        if (auto a = AccountFrom(j)) known.push_back(*a);
    // Raised before the chooser is called, because a chooser may answer inside the call. Set
    // afterwards, it would stay true after a cancel and block later sign-ins.
    signingIn = true;
    Engine::Log::Info("SANDBOX GAME SERVICES: ACCOUNT CHOOSER");
    chooser.ChooseAccount(known, [this, live = std::weak_ptr<bool>(alive), callback](std::optional<SandboxAccount> chosen) {
        // The chooser may keep this callback longer than the object lives, so this test must stay
        // ahead of any use of a member.
        if (live.expired()) return;
        // An account with an empty id counts as a cancel, so Finish can rely on having an account
        // with an id.
        if (chosen && chosen->id.empty()) chosen.reset();
        if (!chosen) {
            signingIn = false;
            Engine::Log::Info("SANDBOX GAME SERVICES: SIGN-IN CANCELED");
            Later([callback] { callback(SignInStatus::Canceled); });
            return;
        }
        // `signingIn` stays true until Finish runs, which keeps a second request out in between.
        Later([this, chosen, callback] { Finish(chosen, callback); });
    });
}

// Needs an account to be present, since it is read without a test. The callback comes last, when
// the state is complete, so it may ask for the auth code straight away.
void SandboxGameServices::Finish(std::optional<SandboxAccount> account, std::function<void(SignInStatus)> callback) {
    signingIn = false;
    authenticated = true;
    const Json entry{{"id", account->id}, {"name", account->name}};
    WritePlayerData(ACCOUNT_KEY, entry);
    Json all = ReadPlayerData(ACCOUNTS_KEY, Json::array());
    // Accounts are matched by id alone, so signing in again does not add a second entry to the
    // chooser's list.
    if (std::none_of(all.begin(), all.end(), [&](const Json& j) { return j.value("id", "") == account->id; })) {
        all.push_back(entry);
        WritePlayerData(ACCOUNTS_KEY, all);
    }
    // Clears a code left from an earlier sign-in, which would otherwise remain when the config
    // does not ask for a new one.
    authCode.reset();
    if (config.requestServerAuthCode) {
        authCode = SandboxSignature::Sign(googleSecret, Json{{"sub", account->id},
                                                             {"name", account->name},
                                                             {"iat", unixNow()},
                                                             {"nonce", SandboxSignature::RandomId()}});
        Engine::Log::AddSecret(*authCode);
    }
    Engine::Log::Info("SANDBOX GAME SERVICES: SIGNED IN AS " + account->name);
    callback(SignInStatus::Success);
}

// Only the remembered account is forgotten. The list of known accounts stays, so the chooser can
// offer this one again.
void SandboxGameServices::SignOut() {
    authenticated = false;
    authCode.reset();
    PlayerDataStore().DeleteKey(ACCOUNT_KEY);
    WritePlayerData(ACCOUNTS_KEY, ReadPlayerData(ACCOUNTS_KEY, Json::array()));  // saves the deletion too
    Engine::Log::Info("SANDBOX GAME SERVICES: SIGNED OUT");
}

// Hands the code out once; a second call returns nothing until the next sign-in. The reset is
// needed because a moved-from optional still counts as holding a value.
std::optional<std::string> SandboxGameServices::GetServerAuthCode() {
    auto code = std::move(authCode);
    authCode.reset();
    return code;
}

// At least 1, because IncrementAchievement divides by it. The goals are held in memory only, so
// they must be set again in each run, before the increments they apply to.
void SandboxGameServices::SetStepsToUnlock(const std::string& id, int steps) { stepsToUnlock[id] = std::max(1, steps); }

// `change` runs inside this call, between the read and the write, and is not run at all when the
// request is refused. An empty `callback` is allowed.
void SandboxGameServices::UpdateAchievement(const std::string& id, const std::function<void(AchievementState&)>& change,
                                            Done callback) {
    if (!authenticated || id.empty()) {
        Engine::Log::Error("SANDBOX ACHIEVEMENT REFUSED (not signed in or no id): " + id);
        if (callback) Later([callback] { callback(false); });
        return;
    }
    Json all = ReadPlayerData(ACHIEVEMENTS_KEY, Json::object());
    // The two branches of the conditional make `old` a copy, not a reference into `all`. An
    // achievement with no entry yet starts locked, with 0 steps and 0 percent.
    const Json& old = all.contains(id) ? all[id] : Json::object();
    AchievementState s{id, old.value("unlocked", false), old.value("steps", 0), old.value("percent", 0.0)};
    change(s);
    all[id] = Json{{"unlocked", s.unlocked}, {"steps", s.currentSteps}, {"percent", s.percent}};
    WritePlayerData(ACHIEVEMENTS_KEY, all);
    Engine::Log::Info("SANDBOX ACHIEVEMENT " + id + (s.unlocked ? " UNLOCKED" : " PROGRESS"));
    if (callback) Later([callback] { callback(true); });
}

void SandboxGameServices::UnlockAchievement(const std::string& id, Done callback) {
    UpdateAchievement(id, [](AchievementState& s) {
        s.unlocked = true;
        s.percent = 100;
    }, std::move(callback));
}

void SandboxGameServices::IncrementAchievement(const std::string& id, int steps, Done callback) {
    // Looks with count first, since operator[] alone would insert a goal of 0 for an unknown id.
    const int goal = stepsToUnlock.count(id) ? stepsToUnlock[id] : 1;
    UpdateAchievement(id, [steps, goal](AchievementState& s) {
        // With a goal of 5, an increment of 2 gives 40 percent, and 3 more give 5 of 5, so 100
        // percent and unlocked. A negative count adds nothing, and steps past the goal still add
        // up while the percentage stops at 100.
        s.currentSteps += std::max(0, steps);
        s.percent = std::min(100.0, 100.0 * s.currentSteps / goal);
        if (s.currentSteps >= goal) s.unlocked = true;
    }, std::move(callback));
}

void SandboxGameServices::ReportProgress(const std::string& id, double percent, Done callback) {
    UpdateAchievement(id, [percent](AchievementState& s) {
        // With 30 stored, a report of 20 keeps 30, and a report of 140 is cut to 100 and unlocks.
        s.percent = std::max(s.percent, std::clamp(percent, 0.0, 100.0));  // progress never goes back
        if (s.percent >= 100) s.unlocked = true;
    }, std::move(callback));
}

// The list is a snapshot taken now, so a change made before the callback runs does not show in it.
// No sign-in is needed to read.
void SandboxGameServices::LoadAchievements(std::function<void(std::vector<AchievementState>)> callback) {
    std::vector<AchievementState> list;
    const Json all = ReadPlayerData(ACHIEVEMENTS_KEY, Json::object());
    for (const auto& [id, j] : all.items())
        list.push_back({id, j.value("unlocked", false), j.value("steps", 0), j.value("percent", 0.0)});
    Later([callback, list = std::move(list)] { callback(list); });
}

void SandboxGameServices::ShowAchievements() {
    // Capturing `this` holds because LoadAchievements calls back through Later. The window
    // therefore opens later than this call, while ShowLeaderboard opens its own at once.
    LoadAchievements([this](std::vector<AchievementState> list) {
        Engine::Log::Info("SANDBOX ACHIEVEMENTS WINDOW: " + std::to_string(list.size()));
        if (screens) screens->ShowAchievements(list);
    });
}

void SandboxGameServices::ReportLeaderboardScore(const std::string& board, long long score, Done callback) {
    if (!authenticated) {
        if (callback) Later([callback] { callback(false); });
        return;
    }
    Json all = ReadPlayerData(LEADERBOARD_KEY, Json::object());
    if (!all.contains(board) || all[board].get<long long>() < score) all[board] = score;  // the best one counts
    WritePlayerData(LEADERBOARD_KEY, all);
    // True means the report was accepted, also when an older, higher score was kept: with 180
    // stored, a report of 120 leaves 180.
    if (callback) Later([callback] { callback(true); });
}

void SandboxGameServices::ShowLeaderboard() {
    std::vector<std::pair<std::string, long long>> best;
    const Json all = ReadPlayerData(LEADERBOARD_KEY, Json::object());
    for (const auto& [board, score] : all.items())
        if (score.is_number_integer()) best.emplace_back(board, score.get<long long>());
    Engine::Log::Info("SANDBOX LEADERBOARD WINDOW: " + std::to_string(best.size()));
    if (screens) screens->ShowLeaderboard(best);
}

}  // namespace Darts
