/*
 * Creates the sandbox services, registers them as raw pointers with the static facades, and takes
 * those pointers back on destruction. The constructor does all of this except for the backend,
 * which StartBackend chooses and registers later. The objects belong to this class, so the facades
 * must be cleared while they still exist.
 */
#include "app/game/GamePlatform.h"

#include <filesystem>

#include "engine/core/Instance.h"
#include "engine/core/Runtime.h"
#include "engine/net/WebClient.h"
#include "game/Settings.h"
#include "platform/DeviceServices.h"
#include "platform/JsonLinesEventLog.h"
#include "platform/SandboxAds.h"
#include "platform/SandboxGameServices.h"
#include "platform/SandboxPurchasing.h"
#include "services/AdController.h"
#include "services/AudioController.h"
#include "services/BackendLocator.h"
#include "services/GameEvents.h"
#include "services/SandboxSecrets.h"
#include "services/ServerInterface.h"

namespace Darts {

namespace fs = std::filesystem;

GamePlatform::GamePlatform(std::string data, std::string url, std::string ca, const GamePresenters& p)
    : dataDir(std::move(data)), backendUrl(std::move(url)), caFile(std::move(ca)) {
    // The four presenters are dereferenced in this constructor, so none of them may be null.
    gameServices = std::make_unique<SandboxGameServices>(*p.accounts, nullptr, SandboxSecrets::Google(),
                                                         ServerInterface::UnixNow);
    events = std::make_unique<JsonLinesEventLog>((fs::path(dataDir) / "state" / "events.jsonl").string(),
                                                 ServerInterface::UnixNow);
    GameEvents::SetSinks(events.get(), events.get());
    ads = std::make_unique<SandboxAds>(*p.ads);
    AdController::sdk = ads.get();
    purchasing = std::make_unique<SandboxPurchasing>(*p.purchases, SandboxSecrets::Store(), ServerInterface::UnixNow);
    rating = std::make_unique<SandboxRatingPrompt>(*p.rating);
    opener = std::make_unique<SystemUrlOpener>();
    ServerInterface::SetGameServices(gameServices.get());
    Engine::Instance<ServerInterface>();
    // The settings push the stored volumes into the audio controller.
    settingsServices = Settings::SetServices(Engine::Instance<AudioController>(), Engine::Instance<AdController>());
}

GamePlatform::~GamePlatform() {
    // The destructor body runs before the members are destroyed, so each facade drops its pointer
    // while the service behind it is still alive.
    settingsServices.Dispose();
    ServerInterface::SetBackend(nullptr);
    ServerInterface::SetGameServices(nullptr);
    GameEvents::SetSinks(nullptr, nullptr);
    AdController::sdk = nullptr;
}

void GamePlatform::StartBackend() {
    // A second call keeps the running backend, since the facade holds a pointer to it.
    if (backend) return;
    const BackendChoice choice = ChooseBackend(backendUrl, caFile);
    // Set before the backend is registered, so the web client knows the certificates by the time
    // the facade has an address to use.
    if (!choice.caFile.empty()) Engine::Runtime::Current().Web().SetExtraCaFile(choice.caFile);
    if (choice.url) {
        backend = std::make_unique<FixedBackend>(*choice.url);
    } else {
        // Without a configured URL the built-in server is used; a data folder of "data" puts its
        // files in "data/server".
        backend = std::make_unique<EmbeddedBackend>((fs::path(dataDir) / "server").string());
    }
    ServerInterface::SetBackend(backend.get());
}

}  // namespace Darts
