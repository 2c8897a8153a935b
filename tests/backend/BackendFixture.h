#pragma once
// One device talking to a scripted backend on a loopback port: a data folder
// that outlives single launches of the game, a headless runtime per launch,
// and helpers to await a call's one answer by running frames.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "backend/API.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/platform/native/NativePlatform.h"
#include "engine/core/Log.h"
#include "engine/net/Frames.h"
#include "engine/net/LoopbackServer.h"

namespace Tandrel::Tournaments {
// Reaches the client's private frame from the tests.
struct APITestAccess {
    static void Request(const std::string& url, API::Args args, API::Callback<Json> callback) {
        API::Request(url, std::move(args), std::move(callback));
    }
};
}  // namespace Tandrel::Tournaments

namespace Testing {

inline const std::string GAME_ID = "hqqv4vQKUfRplnbwuiWomntXGZtBiPD19Kr5SLZupoM=";

class BackendTest : public ::testing::Test {
protected:
    using API = Tandrel::Tournaments::API;
    using Json = Tandrel::Tournaments::Json;

    void SetUp() override {
        Engine::Log::SetConsole(false);
        server.CloseAfterEachAnswer();
        Launch();
    }
    void TearDown() override { runtime.reset(); }

    // A new start of the game on the same device: fresh process state, same store.
    void Launch() {
        runtime.reset();
        API::apiToken.reset();
        API::currentMatchId = 0;
        API::myUserId = 0;
        API::Random().Reset();
        Engine::RuntimeOptions options;
        options.dataDir = dir.path.string();
        options.platform = std::make_shared<Engine::Native::NativePlatform>();
        runtime = std::make_unique<Engine::HeadlessRuntime>(options);
        API::Init(server.Url(), GAME_ID, "en-US");
    }

    // Starts a call and runs frames until its callback has run; checks it runs once.
    template <class T, class Start>
    Tandrel::Tournaments::Result<T> Await(Start start) {
        using R = Tandrel::Tournaments::Result<T>;
        auto state = std::make_shared<std::pair<int, std::optional<R>>>();
        start([state](R r) {
            ++state->first;
            state->second.emplace(std::move(r));
        });
        EXPECT_TRUE(RunFramesUntil(*runtime, [&] { return state->first > 0; })) << "no answer";
        runtime->RunFor(0.1f);
        EXPECT_EQ(state->first, 1) << "answered more than once";
        return state->second ? std::move(*state->second) : R::Fail("no answer");
    }

    // The last body that reached `path`, without the keys every call carries.
    Json OwnKeys(const std::string& path) const {
        Json body = LastBody(path);
        for (const char* k : {"api_token", "game_id", "locale"}) body.erase(k);
        return body;
    }
    Json LastBody(const std::string& path) const {
        Json body;
        for (const auto& r : server.Requests())
            if (r.path == path) body = Json::parse(r.body);
        return body;
    }

    Engine::KeyValueStore& Store() { return runtime->Store(); }

    TempDir dir{"backend"};
    LoopbackServer server;
    std::unique_ptr<Engine::HeadlessRuntime> runtime;
};

// Answers shaped like the backend's.
inline std::string XpJson() { return R"({"level": 2, "progress": 0.25, "sc_reward": 50, "xp_to_next_level": 300})"; }

inline std::string LoginAnswer(int userId, const std::string& token) {
    return R"({"api_token": ")" + token + R"(", "user": {"id": )" + std::to_string(userId) +
           R"(, "name": "Robin", "country_code": "DE"}, "wallet": {"sc": 250}, "xp": )" + XpJson() +
           R"(, "payer": false})";
}

inline std::string MatchJson(int id, const std::string& seed) {
    return R"({"id": )" + std::to_string(id) + R"(, "status": "open", "random_seed": )" + seed +
           R"(, "player_scores": [], "prize": 90})";
}

}  // namespace Testing
