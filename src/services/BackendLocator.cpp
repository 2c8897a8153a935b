/*
 * Picks the backend address from the configuration and can run a tournament server inside the
 * game. The server starts on another thread; a frame callback polls the future, and Settle then
 * answers the waiting callers with a URL or an error. Apart from the start itself, the state is
 * used on the main thread only, so it needs no lock.
 */
#include "services/BackendLocator.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "server/src/Embedded.h"

namespace Darts {

EmbeddedBackend::EmbeddedBackend(std::string dataDir, std::shared_ptr<TournamentServer::Clock> clock) {
    Engine::Log::Info("STARTING THE BUILT-IN TOURNAMENT SERVER IN " + dataDir);
    // The arguments are captured by value and `this` is not, so the thread touches no member.
    starting = std::async(std::launch::async, [dataDir, clock] {
        return std::make_unique<TournamentServer::EmbeddedServer>(TournamentServer::StartEmbedded(dataDir, clock));
    });
    watch = Engine::Rx::MainThread().RunEveryFrame([this](float) {
        // A wait of zero seconds only asks for the state and never holds up the frame.
        if (starting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
        Settle();
        return false;
    });
}

EmbeddedBackend::~EmbeddedBackend() {
    // Ends the polling first, so that no frame callback can reach Settle during destruction.
    watch.Dispose();
    // A start still running is waited for here only at a quit within its first moments.
    if (starting.valid()) {
        try {
            server = starting.get();
        } catch (const std::exception&) {
        }
    }
    if (server) server->Stop();
}

void EmbeddedBackend::Settle() {
    if (settled) return;
    settled = true;
    try {
        server = starting.get();
        baseUrl = server->BaseUrl();
        Engine::Log::Info("BUILT-IN TOURNAMENT SERVER AT " + *baseUrl);
    } catch (const std::exception& e) {
        error = std::string("The built-in tournament server could not start: ") + e.what();
        Engine::Log::Error(error);
    }
    // The list is moved out because a callback may call WhenReady again; settled is already true,
    // so that call is answered at once.
    auto list = std::move(waiting);
    waiting.clear();
    for (auto& r : list) r(baseUrl, error);
}

void EmbeddedBackend::WhenReady(Ready ready) {
    if (settled) return ready(baseUrl, error);
    waiting.push_back(std::move(ready));
}

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// No runtime or a failed read counts as not configured.
std::string Stored(const char* key) {
    Engine::Runtime* rt = Engine::Runtime::TryCurrent();
    if (!rt) return "";
    try {
        return rt->Store().GetString(key, "");
    } catch (const Engine::StorageError&) {
        return "";
    }
}

}  // namespace

BackendChoice ChooseBackend(const std::string& cliUrl, const std::string& cliCaFile) {
    BackendChoice c;
    std::string url = !cliUrl.empty() ? cliUrl : Env("DARTS_BACKEND_URL");
    if (url.empty()) url = Stored("BACKEND_URL");
    if (!url.empty()) {
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
            throw std::invalid_argument("backend URL must start with http:// or https://: " + url);
        while (!url.empty() && url.back() == '/') url.pop_back();
        c.url = url;
    }
    c.caFile = !cliCaFile.empty() ? cliCaFile : Env("DARTS_BACKEND_CA");
    if (c.caFile.empty()) c.caFile = Stored("BACKEND_CA_FILE");
    return c;
}

}  // namespace Darts
