#include "app/game/GameAssembly.h"

#include "app/visuals/MatchDressing.h"
#include "app/visuals/MatchSurroundings.h"
#include "app/visuals/StageRefit.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/PlayerBot.h"
#include "game/Settings.h"
#include "platform/SandboxPurchasing.h"
#include "services/DartsStore.h"
#include "ui/StartScreen.h"
#include "ui/UIController.h"
#include "ui/UIDocuments.h"
#include "ui/hud/IngameUI.h"
#include "ui/tuning/ThrowParametersKey.h"

namespace Darts {

GameAssembly::GameAssembly(Engine::Runtime& rt, const GameOptions& o, const GamePresenters& presenters)
    : runtime(rt), options(o), platform(o.dataDir, o.backendUrl, o.caFile, presenters) {
    Engine::Scene& scene = runtime.GetScene();
    // The settings before the screens: once the screens' templates are registered, the
    // settings window's "Settings" would stand in for the settings singleton's template.
    Engine::Instance<Settings>();
    // The title shows no icon: the screens find their sprites once the atlases load in Start.
    BuildUIRoot(runtime);
    // F2: the throw tuning, on every screen (a debug key of the desktop build).
    scene.CreateObject("ThrowParametersKey").AddComponent<ThrowParametersKey>();
    auto& store = scene.CreateObject("DartsStore").AddComponent<DartsStore>();
    store.purchasing = &platform.Purchasing();

    ui = Engine::ExistingInstance<UIController>();
    if (!ui) throw Engine::SceneDocumentError("ui/UIRoot.json: no UIController");
    startupScreens = std::make_unique<StartupScreens>(*ui);
    startup = std::make_unique<StartupFlow>(*startupScreens, &store, &platform.UrlOpener(), options.storePageUrl);
    // The prompt turns to "Tap to start" once this sign-in has answered.
    if (Engine::GameObject* o = ui->startScreenUI.Get())
        if (auto* screen = o->GetComponent<StartScreen>()) screen->SetLoginState(&startup->CurrentLoginState);
}

void GameAssembly::BuildMatch() {
    Engine::Scene& scene = runtime.GetScene();
    const std::size_t before = scene.Objects().size();
    const Engine::SceneDocument document = LoadMatchDocument(runtime);
    match = BuildMatchScene(runtime, document, matchServices.Ports(), Visuals::MakeMatchDressing(document));
    matchServices.Attach(*match.controller);
    Visuals::AddMatchSurroundings(scene, document, *match.controller);
    scene.CreateObject("StageRefit").AddComponent<Visuals::StageRefit>().stage = match.stage;
    hud = &scene.CreateObject("IngameUI").AddComponent<IngameUI>();
    if (options.autoplay) {
        auto& bot = scene.CreateObject("PlayerBot").AddComponent<PlayerBotDriver>();
        bot.controller = match.controller;
        bot.seed = options.botSeed;
    }
    for (std::size_t i = before; i < scene.Objects().size(); ++i) {
        Engine::GameObject& object = *scene.Objects()[i];
        if (!object.transform().Parent() && &object != &match.controller->gameObject()) matchObjects.emplace_back(&object);
    }

    session = std::make_unique<MatchSession>(*match.controller, matchScreens);
    // The HUD and the sound take over from the stand-ins.
    MatchPorts ports = matchServices.Ports();
    ports.ui = hud;
    ports.audio = &hudAudio;
    ports.report = session.get();
    ports.scores = session.get();
    ports.undo = &undoPurchase;
    ports.analytics = &matchAnalytics;
    match.portsBinding = match.controller->SetPorts(ports);
    hud->controller = match.controller;
    hud->audio = &hudAudio;
    hud->vibration = &vibration;
    matchScreens.showMatch = [this](bool on) { ShowMatch(on); };
    ui->GameUI = hud;
    // The board is drawn only in a match.
    ShowMatch(false);
}

GameAssembly::~GameAssembly() { Engine::Ui::SpriteAtlases::Clear(); }

void GameAssembly::ShowMatch(bool on) {
    for (auto& ref : matchObjects)
        if (Engine::GameObject* o = ref.Get()) o->SetActive(on);
}

void GameAssembly::Start() {
    if (started) return;
    started = true;
    // The title drew only its own letters; the screens after it find every face with all
    // of printable ASCII, so their text uploads an atlas once, not letter by letter.
    for (const char* face : {"display", "text", "text-bold"}) runtime.GetFonts().Prepare(face);
    for (const char* atlas : {"icons", "flags"})
        Engine::Ui::SpriteAtlases::Load(runtime.GetResources().Directory() + "/atlases", atlas);
    BuildMatch();
    platform.StartBackend();
    entry = std::make_unique<FirstTournamentEntry>(*session, matchScreens);
    startup->Start();
}

}  // namespace Darts
