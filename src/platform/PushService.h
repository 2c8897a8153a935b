#pragma once
// The push-notification SDK as the game uses it. A phone build puts the real
// SDK behind this; the desktop has DesktopPushService. Main thread only.
#include <functional>
#include <string>

namespace Darts {

struct PushNotification {
    int androidNotificationId = 0;
    std::string title;
    std::string body;
    std::string launchUrl;  // may be empty
};

struct PushOptions {
    bool promptForPermission = false;  // ask for the permission on start
    bool openLaunchUrlsInApp = false;  // else a notification's URL goes to the system browser
    bool showWhileInForeground = true;  // as an ordinary system notification
};

class IPushService {
public:
    using OpenedHandler = std::function<void(const PushNotification&)>;
    virtual ~IPushService() = default;

    // `appId`: the push service's app id (a GUID, 36 characters). `onOpened`
    // runs on the main thread when the player opens one of the game's notifications.
    virtual void Start(const std::string& appId, const PushOptions& options, OpenedHandler onOpened) = 0;
    // Ends the start: from now on notifications are delivered.
    virtual void RegisterForPush() = 0;
    // Ties this device to the player, so the backend can address them.
    virtual void SetExternalUserId(const std::string& userId) = 0;
    // Removes the game's notifications from the tray.
    virtual void ClearNotifications() = 0;
};

}  // namespace Darts
