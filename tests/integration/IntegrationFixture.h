#pragma once
// The real reference server on a loopback port with a clock the test moves, and the real
// backend client on a headless runtime. Each "device" is a data folder of its own; launching
// a device gives a fresh process state of the client over that device's store.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/API.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/platform/native/NativePlatform.h"
#include "engine/core/Log.h"
#include "engine/net/Frames.h"
#include "platform/SandboxSignature.h"
#include "server/src/common/Clock.h"
#include "server/src/config/Config.h"
#include "server/src/Embedded.h"
#include "server/src/http/HttpServer.h"
#include "server/src/services/ScoreLimits.h"

namespace Integration {

inline const std::string GAME_ID = "hqqv4vQKUfRplnbwuiWomntXGZtBiPD19Kr5SLZupoM=";
inline const std::string STORE_SECRET = "zephrin-sandbox-store-dev-secret";
inline const std::string GOOGLE_SECRET = "zephrin-sandbox-google-dev-secret";
// 2025-03-05 12:00 UTC: well inside the server's league calendar.
inline constexpr std::int64_t START_MS = 1'741'176'000'000;

// The device's own sandbox signer, so these tests prove the game's receipts and auth codes
// pass the server's check.
inline std::string SandboxSign(const std::string& secret, const nlohmann::json& payload) {
    return Darts::SandboxSignature::Sign(secret, payload);
}

class IntegrationTest : public ::testing::Test {
protected:
    using API = Tandrel::Tournaments::API;
    template <class T>
    using Result = Tandrel::Tournaments::Result<T>;

    void SetUp() override { Engine::Log::SetConsole(false); }
    void TearDown() override {
        runtime.reset();
        server.reset();
    }

    // Bots off unless a test asks for them; the patch merges over the built-in configuration.
    void StartServer(nlohmann::json patch = {{"bots", {{"enabled", false}}}}) {
        TournamentServer::ServerOptions o;
        o.port = 0;
        o.dataDir = (serverDir.path / "server").string();
        o.clock = clock;
        o.threads = 4;
        o.config = TournamentServer::Config::FromPatch(patch);
        config = o.config;
        auto s = std::make_unique<TournamentServer::Server>(std::move(o));
        s->Start();
        server = std::make_unique<TournamentServer::EmbeddedServer>(std::move(s));
    }

    // The time a whole match takes to play passes, so its final score is one the server believes.
    void PlayThrough() { clock->AdvanceSeconds(config.fastestMatchSeconds); }

    // A new start of the game on device `name`: fresh client state, that device's store.
    void Launch(const std::string& name) {
        runtime.reset();
        API::apiToken.reset();
        API::currentMatchId = 0;
        API::myUserId = 0;
        API::Random().Reset();
        Engine::RuntimeOptions options;
        options.dataDir = (serverDir.path / ("device-" + name)).string();
        options.platform = std::make_shared<Engine::Native::NativePlatform>();
        runtime = std::make_unique<Engine::HeadlessRuntime>(options);
        API::Init(server->BaseUrl(), GAME_ID, "de-DE");
    }

    // Launches device `name` and signs in anonymously; the player's user id.
    int SignIn(const std::string& name) {
        Launch(name);
        auto res = Await<Tandrel::Tournaments::LoginResponse>([](auto cb) { API::LoginAnonymous(cb); });
        EXPECT_TRUE(res.IsOk()) << res.ErrorText();
        return res.Value().user.id;
    }

    // Starts a call and runs frames until its one answer has come.
    template <class T, class Start>
    Result<T> Await(Start start) {
        auto state = std::make_shared<std::pair<int, std::optional<Result<T>>>>();
        start([state](Result<T> r) {
            ++state->first;
            state->second.emplace(std::move(r));
        });
        EXPECT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return state->first > 0; })) << "no answer";
        runtime->Step();
        EXPECT_EQ(state->first, 1) << "answered more than once";
        return state->second ? std::move(*state->second) : Result<T>::Fail("no answer");
    }

    // The tournament with `id` as the client lists it.
    Tandrel::Tournaments::TournamentInfo Tournament(int id) {
        auto res = Await<std::vector<Tandrel::Tournaments::TournamentInfo>>([](auto cb) { API::GetTournaments(cb); });
        EXPECT_TRUE(res.IsOk()) << res.ErrorText();
        for (const auto& t : res.Value())
            if (t.id == id) return t;
        ADD_FAILURE() << "no tournament " << id;
        return {};
    }

    Engine::KeyValueStore& Store() { return runtime->Store(); }

    Testing::TempDir serverDir{"integration"};
    std::shared_ptr<TournamentServer::ManualClock> clock = std::make_shared<TournamentServer::ManualClock>(START_MS);
    TournamentServer::Config config;
    std::unique_ptr<TournamentServer::EmbeddedServer> server;
    std::unique_ptr<Engine::HeadlessRuntime> runtime;
};

}  // namespace Integration
