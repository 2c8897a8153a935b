/*
 * Starts the push service once the app id has passed a format check, and forwards the player id
 * and tray clearing to that same service. The static calls look up the singleton and do nothing
 * when there is none. The service is created on first need unless one was supplied earlier, and
 * isInitCompleted holds back tray clearing until the start has been made.
 */
#include "services/NotificationController.h"

#include <cctype>

#include "engine/core/Log.h"
#include "platform/DesktopPushService.h"

namespace Darts {

// Accepts hex digits of either case in groups of 8-4-4-4-12, 36 characters in all; a GUID in
// braces has 38 and is refused.
bool NotificationController::IsGuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because isxdigit is undefined for negative char values.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

void NotificationController::Init() {
    if (!push) push = std::make_unique<DesktopPushService>();
}

// An instance that is not the registered one leaves the shared flag alone.
void NotificationController::OnDestroy() {
    if (IsRegisteredInstance()) isInitCompleted = false;
    Singleton::OnDestroy();
}

void NotificationController::UsePushService(std::unique_ptr<IPushService> service) { push = std::move(service); }

// Creates the desktop service here too, so the reference is valid even before Init.
IPushService& NotificationController::Push() {
    if (!push) push = std::make_unique<DesktopPushService>();
    return *push;
}

void NotificationController::InitializePushService() {
    NotificationController* self = Engine::Instance<NotificationController>();
    if (!self) return;
    if (!IsGuid(self->appId)) {
        // The service refuses an app id that is no GUID; the game plays on without notifications.
        Engine::Log::Error("PUSH APP ID IS NOT A GUID: " + self->appId);
        return;
    }
    PushOptions options;
    options.promptForPermission = false;
    options.openLaunchUrlsInApp = false;
    options.showWhileInForeground = true;
    self->Push().Start(self->appId, options, [](const PushNotification& n) {
        Engine::Log::Info("NOTIFICATION RECEIVED! " + std::to_string(n.androidNotificationId));
    });
    self->Push().RegisterForPush();
    // Must be set before the next call, which returns at once while the flag is false.
    isInitCompleted = true;
    ClearNotifications();
}

void NotificationController::SetUserId(std::int64_t userId) {
    if (NotificationController* self = Engine::Instance<NotificationController>())
        self->Push().SetExternalUserId(std::to_string(userId));
}

void NotificationController::ClearNotifications() {
    if (!isInitCompleted) return;
    if (NotificationController* self = Engine::Instance<NotificationController>()) self->Push().ClearNotifications();
}

}  // namespace Darts
