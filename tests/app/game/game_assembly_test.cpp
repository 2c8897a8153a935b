// A first start played headless against the built-in server: the consent, the
// start screen that turns to "Tap to start" once signed in, the tap that enters
// the first open tournament and plays its match with the bot, the result in an
// information box and the way back to the start screen; a second start skips
// the consent.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "app/game/GameAssembly.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/platform/native/NativePlatform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiCanvas.h"
#include "game/Board.h"
#include "rules/RandomGenerator.h"
#include "ui/hud/IngameUI.h"
#include "platform/ScriptedPresenters.h"
#include "services/ServerInterface.h"
#include "ui/MessageBox.h"
#include "ui/UIController.h"
#include "ui/UIHelpers.h"

using namespace Darts;

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("darts-game-test-" + std::to_string(::getpid()));
    Folder() {
        // The bot plays a match in a moment of the server's real time: let the built-in
        // server take a final score however soon it comes.
        fs::create_directories(path / "server");
        std::ofstream(path / "server" / "config.json") << R"({"timings": {"fastest_match_seconds": 0}})";
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

class GameRun {
public:
    // `start`: as the window does once the title's first frame is on screen.
    explicit GameRun(const fs::path& data, bool start = true) : rt(Options(data)) {
        GameOptions o;
        o.dataDir = data.string();
        o.autoplay = true;
        game = std::make_unique<GameAssembly>(rt, o, GamePresenters{&accounts, &purchases, &ads, &rating});
        rt.Step();
        if (start) game->Start();
    }
    ~GameRun() {
        game.reset();
        rt.Quit();
    }

    // Frames of 1/60 s until `done`; the server answers in real time, so the frames
    // leave it a moment each. False after `wallSeconds`.
    template <class P>
    bool Until(P done, double wallSeconds = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            rt.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    Engine::Ui::Widget& Tree() {
        return Engine::ExistingInstance<UIController>()->gameObject().GetComponent<Engine::Ui::UiCanvas>()->GetCanvas().Root();
    }
    bool CanTap(std::string_view name) { return Engine::Ui::FindInteractable(Tree(), name) != nullptr; }
    void Tap(std::string_view name) {
        std::string error;
        ASSERT_TRUE(Engine::Ui::TapWidget(rt, Tree(), name, &error)) << error;
    }
    std::string Shown(std::string_view name) {
        auto* w = Engine::Ui::FindVisible(Tree(), name);
        return w ? w->DisplayText() : "";
    }
    UIController::State UiState() { return Engine::ExistingInstance<UIController>()->UIState.Value(); }
    MessageBox* TopBox() { return dynamic_cast<MessageBox*>(Engine::ExistingInstance<UIController>()->CurrentModalView.Value()); }

    Engine::HeadlessRuntime rt;
    ScriptedAccountChooser accounts;
    ScriptedPurchaseConfirmer purchases;
    ScriptedAdPresenter ads;
    ScriptedRatingPresenter rating;
    std::unique_ptr<GameAssembly> game;

private:
    static Engine::RuntimeOptions Options(const fs::path& data) {
        Engine::RuntimeOptions o;
        o.dataDir = data.string();
        o.platform = std::make_shared<Engine::Native::NativePlatform>();  // the network to the built-in server
        return o;
    }
};

TEST(GameAssembly, TheTitleFrameHasNoMatchSceneAndStartBuildsItBeforeAnythingCanEnterOne) {
    Engine::Log::SetConsole(false);
    Folder folder;
    GameRun run(folder.path, false);
    auto matches = [&] { return run.rt.GetScene().FindObjectsOfType<GameController>(true).size(); };
    // The title's frame: the screens, no board, no match controller.
    EXPECT_EQ(matches(), 0u);
    EXPECT_EQ(Engine::ExistingInstance<UIController>()->GameUI, nullptr);
    EXPECT_TRUE(Engine::Ui::FindVisible(run.Tree(), "TitleBackground"));

    run.game->Start();
    run.game->Start();  // once only
    run.rt.Step();
    ASSERT_EQ(matches(), 1u);
    const auto huds = run.rt.GetScene().FindObjectsOfType<IngameUI>(true);
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(Engine::ExistingInstance<UIController>()->GameUI, huds.front());
    GameController& controller = run.game->Controller();
    EXPECT_EQ(controller.CurrentState.Value(), GameController::State::TITLE);
    // The board stays hidden on the menus, and a match begun at once plays on it.
    Board* board = run.rt.GetScene().FindObjectsOfType<Board>(true).front();
    EXPECT_FALSE(board->gameObject().ActiveInHierarchy());
    controller.SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(7));
    controller.BeginMatch();
    ASSERT_TRUE(run.Until([&] { return controller.CurrentState.Value() != GameController::State::TITLE; }, 5));
    Engine::Log::SetConsole(true);
}

TEST(GameAssembly, AFirstStartSignsInPlaysTheFirstTournamentAndShowsTheResult) {
    Engine::Log::SetConsole(false);
    Folder folder;
    {
        GameRun run(folder.path);
        // Nothing but the consent until it is agreed.
        ASSERT_TRUE(run.Until([&] { return run.CanTap("btnAgree"); }, 10));
        EXPECT_EQ(run.UiState(), UIController::State::AWAIT_GDPR);
        EXPECT_EQ(run.game->Startup().SignInAttempts(), 0);
        run.Tap("btnAgree");

        ASSERT_TRUE(run.Until([&] { return run.Shown("pressKey") == "Tap to start"; }, 20)) << run.Shown("pressKey");
        EXPECT_EQ(run.game->Startup().CurrentLoginState.Value(), StartupFlow::LoginState::SUCCESS);
        const std::int64_t walletBefore = ServerInterface::Wallet().Value();
        run.Tap("tapButton");

        // The match on the backend's seed, thrown by the bot, then its result in a box.
        ASSERT_TRUE(run.Until([&] { return run.UiState() == UIController::State::INGAME; }, 30));
        EXPECT_NE(run.game->Session().LastStart().match.id, 0);
        EXPECT_LT(ServerInterface::Wallet().Value(), walletBefore);  // the entry fee
        ASSERT_TRUE(run.Until([&] { return run.TopBox() != nullptr; }, 240));
        const std::string result = run.TopBox()->Message().GetText();
        const std::string score = UIHelpers::ToCultureString(run.game->Controller().TotalScore.Value(), "N0");
        EXPECT_NE(result.find(score + " points"), std::string::npos) << result;
        ASSERT_TRUE(run.Until([&] { return run.CanTap("MessageBox/panel/buttons/button0"); }, 5));
        run.Tap("MessageBox/panel/buttons/button0");
        ASSERT_TRUE(run.Until([&] { return run.UiState() == UIController::State::START_SCREEN; }, 10));
        EXPECT_EQ(run.game->Controller().CurrentState.Value(), GameController::State::TITLE);
    }
    {
        // The consent was stored: the second start goes straight to the start screen.
        GameRun again(folder.path);
        ASSERT_TRUE(again.Until([&] { return again.UiState() == UIController::State::START_SCREEN; }, 10));
        EXPECT_FALSE(again.CanTap("btnAgree"));
        EXPECT_TRUE(again.Until([&] { return again.Shown("pressKey") == "Tap to start"; }));
    }
    Engine::Log::SetConsole(true);
}

}  // namespace
