#pragma once
// The game as a player starts it, put together in a runtime: the UI root with the
// title, the consent, the start screen and its windows; the match scene, drawn only
// during a match; the platform services and the backend; the start-up flow that
// signs in; the match session, entered from the start screen's tap. The same with a
// window or headless (tests, scripts). Main thread; everything lives as long as this.
//
// Built in two steps so that the first frame, the title, waits for nothing it does
// not show: the constructor builds the screens, Start (once that frame is on screen)
// loads the icons and flags and the rest of the fonts' letters, builds the match scene
// with its HUD, then starts the backend and the start-up flow. Only the title is shown
// before Start: the consent and every later screen open from that flow.
#include <memory>
#include <string>
#include <vector>

#include "app/game/FirstTournamentEntry.h"
#include "app/game/GamePlatform.h"
#include "app/game/MenuScreens.h"
#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "engine/core/GameObject.h"
#include "platform/DeviceServices.h"
#include "services/MatchAnalytics.h"
#include "services/MatchSession.h"
#include "services/MatchUndoPurchase.h"
#include "services/StartupFlow.h"
#include "ui/StartupScreens.h"
#include "ui/hud/HudAudio.h"

namespace Engine {
class Runtime;
}

namespace Darts {

struct GameOptions {
    std::string dataDir;     // the game's data folder (the runtime's)
    std::string backendUrl;  // empty: configured elsewhere, or the built-in server
    std::string caFile;
    bool autoplay = false;   // the bot throws the darts
    std::uint32_t botSeed = 1;
    // Where an outdated app sends the player.
    std::string storePageUrl = "https://play.google.com/store/apps/details?id=com.tandrel.darts";
};

class GameAssembly {
public:
    // Builds the screens into `runtime` (borrowed for the assembly's life); `presenters` are
    // the sandboxes' windows (borrowed likewise). Throws Engine::SceneDocumentError for a
    // broken UI document.
    GameAssembly(Engine::Runtime& runtime, const GameOptions& options, const GamePresenters& presenters);
    ~GameAssembly();

    // Once the first frame is on screen: builds the match scene (throws
    // Engine::SceneDocumentError for a broken match document), starts the backend
    // and runs the start-up flow. Again does nothing.
    void Start();

    StartupFlow& Startup() { return *startup; }
    // The match's parts exist from Start on.
    MatchSession& Session() { return *session; }
    GameController& Controller() { return *match.controller; }

private:
    void BuildMatch();
    void ShowMatch(bool on);

    Engine::Runtime& runtime;
    GameOptions options;
    GamePlatform platform;
    PendingMatchServices matchServices;
    HudAudio hudAudio;
    LoggingVibration vibration;
    MatchScene match;
    std::vector<Engine::Ref<Engine::GameObject>> matchObjects;
    MenuMatchScreens matchScreens;
    MatchUndoPurchase undoPurchase{matchScreens};
    MatchAnalytics matchAnalytics;
    std::unique_ptr<MatchSession> session;
    std::unique_ptr<StartupFlow> startup;
    std::unique_ptr<StartupScreens> startupScreens;
    std::unique_ptr<FirstTournamentEntry> entry;
    class UIController* ui = nullptr;  // owned by its scene object
    class IngameUI* hud = nullptr;     // owned by its scene object, from Start on
    bool started = false;
};

}  // namespace Darts
