#pragma once
// The phone services of the game on a desktop: the backend (the built-in server unless
// one is configured), the sandbox game services, purchases, ads, event log, rating and
// URL opening, wired into the facade, the ad controller and the settings. The windows
// the sandboxes show are passed in (the window game's own, or scripted ones headless).
// Main thread; lives for the run and takes its wiring away when destroyed.
#include <memory>
#include <string>

#include "engine/rx/Subscription.h"

namespace Darts {

class IAccountChooser;
class IAdPresenter;
class IBackendLocator;
class IPurchaseConfirmer;
class IRatingPresenter;
class IUrlOpener;
class JsonLinesEventLog;
class SandboxAds;
class SandboxGameServices;
class SandboxPurchasing;
class SandboxRatingPrompt;

struct GamePresenters {
    // All borrowed for the platform's life.
    IAccountChooser* accounts = nullptr;
    IPurchaseConfirmer* purchases = nullptr;
    IAdPresenter* ads = nullptr;
    IRatingPresenter* rating = nullptr;
};

class GamePlatform {
public:
    // `dataDir`: the game's data folder (the built-in server keeps its data below it).
    // `backendUrl`/`caFile`: from the command line, may be empty.
    GamePlatform(std::string dataDir, std::string backendUrl, std::string caFile, const GamePresenters& presenters);
    ~GamePlatform();
    GamePlatform(const GamePlatform&) = delete;
    GamePlatform& operator=(const GamePlatform&) = delete;

    // Starts the backend: a configured one is ready at once, the built-in server starts
    // on its own thread (the sign-in waits for it). Called once the first frame is shown.
    // Throws std::invalid_argument for a configured URL that is not http(s).
    void StartBackend();
    bool BackendStarted() const { return backend != nullptr; }

    IUrlOpener& UrlOpener() { return *opener; }
    SandboxPurchasing& Purchasing() { return *purchasing; }
    SandboxRatingPrompt& Rating() { return *rating; }

private:
    std::string dataDir, backendUrl, caFile;
    std::unique_ptr<IBackendLocator> backend;
    std::unique_ptr<SandboxGameServices> gameServices;
    std::unique_ptr<JsonLinesEventLog> events;
    std::unique_ptr<SandboxAds> ads;
    std::unique_ptr<SandboxPurchasing> purchasing;
    std::unique_ptr<SandboxRatingPrompt> rating;
    std::unique_ptr<IUrlOpener> opener;
    Engine::Rx::Subscription settingsServices;
};

}  // namespace Darts
