#pragma once
// Push notifications on a desktop: no server reaches a desktop game, so
// notifications arrive through Deliver (the sandbox, tests, tools) and are
// shown through the session's notification daemon with notify-send where there
// is one, else written to the log. Open plays the player tapping one.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/PushService.h"

namespace Darts {

class DesktopPushService : public IPushService {
public:
    // Starts a program with these arguments (no shell); false when it could not start.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // Uses notify-send when the session has a message bus and the program is on PATH.
    DesktopPushService();
    // `launcher` empty: notifications go to the log only.
    explicit DesktopPushService(Launcher launcher);
    ~DesktopPushService() override;

    void Start(const std::string& appId, const PushOptions& options, OpenedHandler onOpened) override;
    void RegisterForPush() override;
    void SetExternalUserId(const std::string& userId) override;
    void ClearNotifications() override;

    // A notification arrives; shown only once registered and when the options allow it.
    void Deliver(const PushNotification& notification);
    // The player opens a notification of the tray; false when it is not there.
    bool Open(int androidNotificationId);

    const std::vector<PushNotification>& Tray() const { return tray; }
    const std::string& ExternalUserId() const { return externalUserId; }
    bool IsRegistered() const { return registered; }

    static bool SessionHasNotificationDaemon();

private:
    bool Spawn(const std::vector<std::string>& argv);

    Launcher launcher;
    std::vector<pid_t> children;
    std::string appId;
    PushOptions options;
    OpenedHandler onOpened;
    std::string externalUserId;
    std::vector<PushNotification> tray;
    bool started = false;
    bool registered = false;
};

}  // namespace Darts
