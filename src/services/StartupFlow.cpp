/*
 * Runs the launch as a chain of callbacks: a short delay, the consent gate, push service and start
 * screen, then sign-in, whose success publishes the login state, passes on the user id and
 * initialises the store. Each link starts the next, so a window left open holds up the steps
 * behind it. Deferred callbacks carry a weak reference to the alive token and do nothing once the
 * flow is gone.
 */
#include "services/StartupFlow.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/DartsStore.h"
#include "services/GameEvents.h"
#include "services/NotificationController.h"
#include "services/ServerInterface.h"

namespace Darts {

StartupFlow::StartupFlow(IStartupScreens& s, DartsStore* st, IUrlOpener* o, std::string url)
    : screens(s), store(st), opener(o), storePageUrl(std::move(url)) {}

StartupFlow::~StartupFlow() {
    *alive = false;
    subscriptions.Dispose();
}

void StartupFlow::After(float seconds, std::function<void()> action) {
    std::weak_ptr<bool> live = alive;
    subscriptions.Add(Engine::Rx::MainThread().Timer(seconds).Subscribe([live, action](const auto&) {
        if (!live.expired()) action();
    }));
}

void StartupFlow::Start() {
    if (auto* social = GameEvents::Social()) social->ActivateApp();
    GameEvents::LogEvent("App launched");
    After(START_DELAY, [this] {
        CheckGDPR([this] {
            NotificationController::InitializePushService();
            screens.ShowStartScreen();
            Authenticate([this](bool) {
                CurrentLoginState.SetValueAndForceNotify(LoginState::SUCCESS);
                NotificationController::SetUserId(ServerInterface::UserId);
                if (store) store->Init();
            });
        });
    });
}

// A nonzero stored flag calls back before this returns; otherwise the callback waits until the
// consent window closes.
void StartupFlow::CheckGDPR(std::function<void()> callback) {
    auto& kv = Engine::Runtime::Current().Store();
    if (kv.GetInt(GDPR_KEY, 0) != 0) return callback();
    std::weak_ptr<bool> live = alive;
    screens.ShowConsent([live, callback] {
        if (live.expired()) return;
        auto& s = Engine::Runtime::Current().Store();
        s.SetInt(GDPR_KEY, 1);
        // A failed save is only logged, so a storage error does not stop the launch.
        try {
            s.Save();
        } catch (const Engine::StorageError& e) {
            Engine::Log::Error(std::string("CANNOT SAVE THE CONSENT: ") + e.what());
        }
        callback();
    });
}

void StartupFlow::Authenticate(std::function<void(bool)> callback) {
    ++attempts;
    std::weak_ptr<bool> live = alive;
    ServerInterface::Authenticate([this, live, callback](std::optional<std::string> resLogin) {
        if (live.expired()) return;
        // An empty result means success; a string is the reason for failure.
        if (!resLogin) return callback(true);
        if (*resLogin == INVALID_VERSION) {
            screens.DeactivateStartScreen();
            Engine::Log::Error("INVALID VERSION");
            // This branch never calls back, so the steps after sign-in do not run.
            screens.ShowErrorBox("outdatedVersion", true, [this, live] {
                if (!live.expired() && opener) opener->OpenUrl(storePageUrl);
            });
            return;
        }
        Engine::Log::Error("CAN'T LOGIN ");
        screens.ShowErrorBox("cantLogin", false, [this, live, callback] {
            if (live.expired()) return;
            // The retry hands on the same callback, which runs after the first success: two
            // failures and a success leave attempts at 3.
            After(RETRY_DELAY, [this, callback] { Authenticate(callback); });
        });
    });
}

void StartupFlow::OnApplicationFocus(bool focus) {
    if (focus) NotificationController::ClearNotifications();
}

void StartupFlow::OnHideGame(bool isHidden) { Engine::Runtime::Current().GetClock().timeScale = isHidden ? 0.0f : 1.0f; }

}  // namespace Darts
