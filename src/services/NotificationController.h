#pragma once
// Push notifications of the game: starts the push service, tells it which
// player this is and clears the game's notifications from the tray. A scene
// singleton that lives for the run; main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Instance.h"
#include "platform/PushService.h"

namespace Darts {

class NotificationController : public Engine::Singleton<NotificationController> {
public:
    static constexpr std::string_view ClassName = "NotificationController";
    static constexpr const char* DEFAULT_APP_ID = "5d1c7a3e-8f42-4b6a-9e0d-2c7f1b8a4e63";

    // Starts the push service (step by step as the phone SDK wants it) and clears the tray.
    static void InitializePushService();
    // Registers the signed-in player as the push service's external user id (decimal text).
    static void SetUserId(std::int64_t userId);
    // Removes the game's notifications from the tray; nothing before the service started.
    static void ClearNotifications();

    // Set once the push service has been started in this run.
    static inline bool isInitCompleted = false;

    // The push service's app id (configuration); must be a GUID in text form.
    std::string appId = DEFAULT_APP_ID;
    // Replaces the desktop service; for a phone build and tests, before InitializePushService.
    void UsePushService(std::unique_ptr<IPushService> service);
    IPushService& Push();

    static bool IsGuid(std::string_view text);

protected:
    void Init() override;
    void OnDestroy() override;

private:
    std::unique_ptr<IPushService> push;
};

}  // namespace Darts
