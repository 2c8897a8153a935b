/*
 * Delivers notifications on a desktop by starting notify-send, or by writing them to the log where
 * no launcher is set or it fails. Start stores the options and handler, RegisterForPush then opens
 * the gate, and Deliver drops whatever comes before that. The tray is the shared state: Deliver
 * fills it, Open takes one entry out and passes it to the handler, ClearNotifications empties it.
 * Helper processes are remembered by pid and collected on later launches.
 */
#include "platform/DesktopPushService.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/System.h"

extern char** environ;

namespace Darts {

namespace {

// Tries each PATH entry in turn. "/usr/bin:/bin" has 13 characters: the first entry ends at 8, the
// second starts at 9 and ends at 13, and start 14 ends the loop. An empty entry gives a relative
// path, so the current directory is tried.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool DesktopPushService::SessionHasNotificationDaemon() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus && OnPath("notify-send");
}

DesktopPushService::DesktopPushService() {
    // The lambda keeps a pointer to this object, so it is valid only while the object stays where
    // it is. Without a daemon the launcher stays empty, which Deliver takes as log only.
    if (SessionHasNotificationDaemon()) launcher = [this](const std::vector<std::string>& argv) { return Spawn(argv); };
}

DesktopPushService::DesktopPushService(Launcher l) : launcher(std::move(l)) {}

DesktopPushService::~DesktopPushService() {
    // WNOHANG keeps the destructor from waiting for a helper that still runs.
    for (pid_t pid : children) ::waitpid(pid, nullptr, WNOHANG);
}

bool DesktopPushService::Spawn(const std::vector<std::string>& argv) {
    // Finished helpers are collected here, so none is left as a zombie for long.
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                   children.end());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp reads arguments up to a null pointer. The others point into argv's strings,
    // which outlive the call.
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    children.push_back(pid);
    return true;
}

void DesktopPushService::Start(const std::string& id, const PushOptions& opts, OpenedHandler handler) {
    appId = id;
    options = opts;
    onOpened = std::move(handler);
    started = true;
    Engine::Log::Info(std::string("PUSH SERVICE STARTED: ") + (launcher ? "desktop notifications" : "log only"));
}

void DesktopPushService::RegisterForPush() {
    if (!started) {
        Engine::Log::Error("PUSH REGISTER BEFORE START");
        return;
    }
    registered = true;
}

void DesktopPushService::SetExternalUserId(const std::string& userId) {
    externalUserId = userId;
    Engine::Log::Info("PUSH EXTERNAL USER ID: " + userId);
}

void DesktopPushService::ClearNotifications() {
    if (!tray.empty()) Engine::Log::Info("PUSH TRAY CLEARED: " + std::to_string(tray.size()));
    tray.clear();
}

void DesktopPushService::Deliver(const PushNotification& n) {
    if (!registered) {
        Engine::Log::Warning("PUSH NOTIFICATION DROPPED, NOT REGISTERED: " + n.title);
        return;
    }
    if (!options.showWhileInForeground) return;
    // Stored before the launch is tried, so Open finds the notification even when it only reached
    // the log.
    tray.push_back(n);
    // Title and body are arguments of their own after "--", never parsed as options or by a shell.
    if (launcher && launcher({"notify-send", "--app-name=Zephrin Darts", "--", n.title, n.body})) return;
    Engine::Log::Info("PUSH NOTIFICATION: " + n.title + " - " + n.body);
}

bool DesktopPushService::Open(int androidNotificationId) {
    // With duplicate ids the oldest entry is taken.
    auto it = std::find_if(tray.begin(), tray.end(),
                           [&](const PushNotification& n) { return n.androidNotificationId == androidNotificationId; });
    if (it == tray.end()) return false;
    // Copied because erase destroys the entry, while the URL and the handler still need it.
    const PushNotification n = *it;
    tray.erase(it);
    if (!n.launchUrl.empty() && !options.openLaunchUrlsInApp) Engine::Runtime::Current().Urls().Open(n.launchUrl);
    if (onOpened) onOpened(n);
    return true;
}

}  // namespace Darts
