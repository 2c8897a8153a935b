#pragma once
// The facade on a headless runtime against the real reference server, with the sandbox
// SDKs answered by scripts and the device's wall clock tied to the server's test clock.
#include <memory>
#include <optional>
#include <string>

#include "integration/IntegrationFixture.h"
#include "game/Settings.h"
#include "platform/SandboxAds.h"
#include "platform/SandboxGameServices.h"
#include "platform/ScriptedPresenters.h"
#include "services/AdController.h"
#include "services/BackendLocator.h"
#include "services/ServerInterface.h"

namespace Testing {

class FacadeTest : public Integration::IntegrationTest {
protected:
    using ServerInterface = Darts::ServerInterface;

    void SetUp() override {
        IntegrationTest::SetUp();
        auto c = clock;
        ServerInterface::UnixNow = [c] { return c->NowMs() / 1000; };
    }
    void TearDown() override {
        // The sandboxes hold frame routines of the runtime: they go first.
        ads.reset();
        gameServices.reset();
        Darts::AdController::sdk = nullptr;
        settingsServices.Dispose();
        ServerInterface::SetBackend(nullptr);
        ServerInterface::SetGameServices(nullptr);
        IntegrationTest::TearDown();
    }

    // A start of the game on device `name`: the facade, its SDKs and the ad controller.
    void Start(const std::string& name) {
        Launch(name);
        backend = std::make_unique<Darts::FixedBackend>(server->BaseUrl());
        auto c = clock;
        gameServices = std::make_unique<Darts::SandboxGameServices>(chooser, nullptr, googleSecret,
                                                                    [c] { return c->NowMs() / 1000; });
        ads = std::make_unique<Darts::SandboxAds>(adPresenter);
        Darts::AdController::sdk = ads.get();
        ServerInterface::SetBackend(backend.get());
        ServerInterface::SetGameServices(gameServices.get());
        Engine::Instance<ServerInterface>();
        settingsServices = Darts::Settings::SetServices(nullptr, Engine::Instance<Darts::AdController>());
    }

    // Runs frames until `done`; false when it did not happen within `seconds` of game time.
    template <class P>
    bool RunUntil(P done, float seconds = 30) {
        return runtime->RunUntil(done, seconds);
    }

    std::optional<std::string> SignIn() {
        std::optional<std::optional<std::string>> answer;
        ServerInterface::Authenticate([&](std::optional<std::string> e) { answer = e; });
        EXPECT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return answer.has_value(); })) << "no sign-in answer";
        return answer ? *answer : std::optional<std::string>("no answer");
    }

    Darts::ScriptedAccountChooser chooser;
    Darts::ScriptedAdPresenter adPresenter;
    std::string googleSecret = Integration::GOOGLE_SECRET;
    std::unique_ptr<Darts::FixedBackend> backend;
    std::unique_ptr<Darts::SandboxGameServices> gameServices;
    std::unique_ptr<Darts::SandboxAds> ads;
    Engine::Rx::Subscription settingsServices;  // the settings reach the ad controller while it lives
};

}  // namespace Testing
