// The facade's state, its creation, the locale and the sign-in.
#include "services/ServerInterface.h"

#include <memory>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/Settings.h"
#include "services/FacadeState.h"

namespace Darts {

using namespace Tandrel::Tournaments;

namespace Facade {

// A function-local static, so it exists from the first call on whatever the order of static
// initialization. It holds null until Init fills it.
std::unique_ptr<State>& StatePtr() {
    static std::unique_ptr<State> state;
    return state;
}

// The property accessors below all come through here, so touching one before Init throws instead
// of dereferencing null.
State& Get() {
    auto& s = StatePtr();
    if (!s) throw std::logic_error("ServerInterface: used before the facade was created");
    return *s;
}

// A storage error is logged and goes no further, so a failed save does not turn a successful
// sign-in into a failed one. Other exceptions still reach the caller.
void SaveStore() {
    try {
        Engine::Runtime::Current().Store().Save();
    } catch (const Engine::StorageError& e) {
        Engine::Log::Error(std::string("CANNOT SAVE THE STORE: ") + e.what());
    }
}

}  // namespace Facade

namespace {
// Null until the app sets them. Without a locator Authenticate falls back on the URL the API
// already holds; without game services the Google path answers "NoGameServices".
IBackendLocator* backendLocator = nullptr;
IGameServices* gameServices = nullptr;
}  // namespace

void ServerInterface::SetBackend(IBackendLocator* locator) { backendLocator = locator; }
void ServerInterface::SetGameServices(IGameServices* gs) { gameServices = gs; }

Engine::Rx::Property<User>& ServerInterface::Player() { return Facade::Get().player; }
Engine::Rx::Property<std::int64_t>& ServerInterface::Wallet() { return Facade::Get().wallet; }
Engine::Rx::Property<Tandrel::Tournaments::XP>& ServerInterface::XP() { return Facade::Get().xp; }
Engine::Rx::Property<ServerInterface::StreakProgress>& ServerInterface::WinningStreakProgress() {
    return Facade::Get().streakProgress;
}
Engine::Rx::Property<int>& ServerInterface::WinningStreak() { return Facade::Get().winningStreak; }
Engine::Rx::Property<int>& ServerInterface::CurrentLeagueRank() { return Facade::Get().leagueRank; }
Engine::Rx::Property<bool>& ServerInterface::Notification() { return Facade::Get().notification; }

// Throws when no instance can be had, so callers may use the reference without a check.
ServerInterface& ServerInterface::Self() {
    ServerInterface* self = Engine::Instance<ServerInterface>();
    if (!self) throw std::logic_error("ServerInterface: cannot be created");
    return *self;
}

// Replaces the whole state, so property references taken from an earlier state must not be used
// afterwards. The last login type comes back from the store, while the current one starts at NONE
// until a sign-in of this run succeeds.
void ServerInterface::Init() {
    Facade::StatePtr() = std::make_unique<Facade::State>();
    lastLoginType = Engine::Runtime::Current().Store().GetInt(LAST_LOGIN_KEY, 0);
    CurrentLoginType = LoginType::NONE;
    completedMatches.clear();
}

const std::map<std::string, std::string>& ServerInterface::LanguageToLocale() {
    static const std::map<std::string, std::string> TABLE = {{"English", "en-US"}, {"German", "de-DE"},
                                                             {"French", "fr-FR"},  {"Spanish", "es-ES"},
                                                             {"Italian", "it-IT"}, {"Russian", "ru-RU"}};
    return TABLE;
}

// A language outside the table falls back to US English: "German" gives "de-DE", "Portuguese"
// gives "en-US".
std::string ServerInterface::Locale() {
    const auto& table = LanguageToLocale();
    auto it = table.find(Engine::Runtime::Current().App().SystemLanguage());
    return it == table.end() ? "en-US" : it->second;
}

// Works in a chain: find the backend URL, set up the API with it, try Google silently, then the
// anonymous account. Without a URL the chain stops at once with the locator's error, or "No
// backend" if that is empty.
void ServerInterface::Authenticate(ErrorCallback callback) {
    Engine::Log::Info("AUTHENTICATE!");
    Engine::Ref<ServerInterface> self = &Self();
    auto signIn = [self, callback](std::optional<std::string> url, std::string error) {
        if (!self) return;
        if (!url) return callback(error.empty() ? std::string("No backend") : error);
        API_URL = *url;
        // Has to come before the logins, which are requests to this backend.
        API::Init(*url, GAME_ID, Locale());
        self->LoginGoogleInternal(true, [self, callback](std::optional<std::string> resGoogle) {
            // An empty optional means success throughout the sign-in, so the anonymous login is
            // reached only when Google gave an error text.
            if (!resGoogle) return callback(std::nullopt);
            // Any failure of the Google path: the device's own account instead.
            if (self) self->LoginAnonymousAPI(callback);
        });
    };
    if (!backendLocator) return signIn(API::apiURL.empty() ? std::nullopt : std::optional(API::apiURL), "");
    backendLocator->WhenReady(std::move(signIn));
}

void ServerInterface::LoginGoogle(bool silent, ErrorCallback callback) {
    Self().LoginGoogleInternal(silent, std::move(callback));
}

void ServerInterface::LoginGoogleInternal(bool silent, ErrorCallback callback) {
    if (!gameServices) {
        // Posted to the main thread's queue rather than called here, so the caller's callback does
        // not run inside its own call to the login.
        Engine::Rx::MainThread().Post([callback] { callback(std::string("NoGameServices")); });
        return;
    }
    gameServices->Activate(GameServicesConfig{true, false});
    // The answer may arrive after the facade is gone; the reference is tested before the object is
    // used.
    Engine::Ref<ServerInterface> self = this;
    gameServices->SignIn(silent ? SignInMode::Silent : SignInMode::AllowPrompt,
                         [self, callback](SignInStatus status) {
                             if (!self) return;
                             if (status != SignInStatus::Success) return callback(std::string(ToString(status)));
                             Engine::Log::Info("SUCCESS GOOGLE");
                             auto code = gameServices->GetServerAuthCode();
                             // Being signed in at the game services is not enough: the backend
                             // needs the auth code, so a missing or empty one counts as a failed
                             // login.
                             if (!code || code->empty()) {
                                 Engine::Log::Error("Can't retrieve Google auth token");
                                 return callback(std::string("no_google_token"));
                             }
                             self->LoginGoogleAPI(*code, [self, callback](std::optional<std::string> err) {
                                 // The login type is recorded only after the backend has accepted
                                 // the code. A failed Google attempt therefore leaves the stored
                                 // type as it was.
                                 if (!err && self) {
                                     self->StoreLastLogin(LoginType::GOOGLE);
                                     CurrentLoginType = LoginType::GOOGLE;
                                 }
                                 callback(err);
                             });
                         });
}

void ServerInterface::LoginGoogleAPI(const std::string& authCode, ErrorCallback callback) {
    Engine::Ref<ServerInterface> self = this;
    API::LoginGooglePlay(authCode, [self, callback](Result<LoginResponse> res) {
        if (!self) return;
        if (!res.IsOk()) {
            Engine::Log::Error("Error API Google Login: " + res.ErrorText());
            return callback(res.ErrorText());
        }
        // Fills the player state first, so the callback already sees the new user, wallet and XP.
        self->InitUser(res.Value());
        callback(std::nullopt);
    });
}

void ServerInterface::LoginAnonymousAPI(ErrorCallback callback) {
    Engine::Ref<ServerInterface> self = this;
    API::LoginAnonymous([self, callback](Result<LoginResponse> res) {
        if (!self) return;
        if (!res.IsOk()) {
            Engine::Log::Error("ANONYMOUS LOGIN FAILED: " + res.ErrorText());
            // A failure without a text still must not read as a success.
            return callback(res.Error().value_or("Cannot log in"));
        }
        // User state, then login type, then callback: a screen reacting to the success finds all
        // of it in place.
        self->InitUser(res.Value());
        self->StoreLastLogin(LoginType::ANONYMOUS);
        CurrentLoginType = LoginType::ANONYMOUS;
        callback(std::nullopt);
    });
}

// Updates the member and the store together, then saves at once so that the choice is there at the
// next start.
void ServerInterface::StoreLastLogin(LoginType type) {
    lastLoginType = static_cast<int>(type);
    Engine::Runtime::Current().Store().SetInt(LAST_LOGIN_KEY, lastLoginType);
    Facade::SaveStore();
}

// Shared by the Google and the anonymous login, so both leave the same state behind.
void ServerInterface::InitUser(const LoginResponse& res) {
    Player().Set(res.user);
    Wallet().Set(res.wallet.sc);
    XP().Set(res.xp);
    UserId = res.user.id;
    // Only ever switches the ads off. An answer with payer false leaves the setting alone, so an
    // earlier removal is kept.
    if (res.payer) Settings::SetAdsRemoved(true);
}

// Signs in at the game services only: no backend login follows, and the user state,
// CurrentLoginType and the stored login type stay unchanged.
void ServerInterface::LocalGoogleLogin(std::function<void(bool ok)> callback) {
    Engine::Log::Info("LOCAL GOOGLE LOGIN");
    if (!gameServices) {
        Engine::Rx::MainThread().Post([callback] { callback(false); });
        return;
    }
    // Here the callback runs before this method returns, unlike the posted answer above.
    if (gameServices->IsAuthenticated()) return callback(true);
    gameServices->Activate(GameServicesConfig{false, false});
    gameServices->SignIn(SignInMode::Default, [callback](SignInStatus s) { callback(s == SignInStatus::Success); });
}

}  // namespace Darts
