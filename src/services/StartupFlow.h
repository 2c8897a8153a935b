#pragma once
// The start of the game: the consent gate, then the push service, the start screen and
// the sign-in that the whole game waits for, retried each time the player presses "ok"
// on the "cantLogin" box, or stopped by the "outdatedVersion" box that sends the player
// to the store page. Also the reactions to focus and to the social SDK covering the game.
#include <functional>
#include <string>

#include "engine/rx/Subject.h"
#include "engine/rx/Subscription.h"
#include "platform/DeviceServices.h"

namespace Darts {

class DartsStore;

// The UI the start-up needs. Texts are localization keys. Callbacks once, main thread.
class IStartupScreens {
public:
    virtual ~IStartupScreens() = default;
    // The modal window "GDPR"; `closed` whatever the player chose.
    virtual void ShowConsent(std::function<void()> closed) = 0;
    virtual void ShowStartScreen() = 0;
    virtual void DeactivateStartScreen() = 0;
    // An error box with the one button "ok". `closable` false: no close button and no
    // closing by a tap outside, so "ok" is the only way out.
    virtual void ShowErrorBox(const std::string& textKey, bool closable, std::function<void()> closed) = 0;
};

class StartupFlow {
public:
    enum class LoginState : int { NONE = 0, SUCCESS = 1, FAIL = 2, LOGGED_OUT = 3 };
    static constexpr const char* GDPR_KEY = "GDPR";
    static constexpr const char* INVALID_VERSION = "invalid_version";
    static constexpr float START_DELAY = 0.2f;  // seconds of game time after creation
    static constexpr float RETRY_DELAY = 0.3f;

    // Everything borrowed for the flow's life; `store` and `opener` may be null. The push
    // service is the NotificationController's.
    StartupFlow(IStartupScreens& screens, DartsStore* store, IUrlOpener* opener, std::string storePageUrl);
    ~StartupFlow();

    Engine::Rx::Property<LoginState> CurrentLoginState{LoginState::NONE};

    // Runs the start-up sequence START_DELAY seconds from now.
    void Start();
    void CheckGDPR(std::function<void()> callback);
    // Calls back with true once signed in; never with false.
    void Authenticate(std::function<void(bool)> callback);
    void OnApplicationFocus(bool focus);
    void OnHideGame(bool isHidden);

    int SignInAttempts() const { return attempts; }

private:
    void After(float seconds, std::function<void()> action);

    IStartupScreens& screens;
    DartsStore* store;
    IUrlOpener* opener;
    std::string storePageUrl;
    int attempts = 0;
    Engine::Rx::CompositeSubscription subscriptions;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Darts
