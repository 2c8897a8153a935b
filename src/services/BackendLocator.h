#pragma once
// Where the tournament backend is. Either a configured remote server, or the reference
// server started inside the game on a free loopback port. The embedded one starts on a
// background thread so neither the first frame nor the quit wait for it; the facade
// asks WhenReady before signing in and continues when the answer comes.
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "engine/rx/Subscription.h"

namespace TournamentServer {
class EmbeddedServer;
class Clock;
}

namespace Darts {

class IBackendLocator {
public:
    // The base URL, or none and the reason.
    using Ready = std::function<void(std::optional<std::string> baseUrl, std::string error)>;
    virtual ~IBackendLocator() = default;
    // `ready` is called once, on the main thread, in this frame or a later one.
    virtual void WhenReady(Ready ready) = 0;
};

// A server at a known address (`--backend URL`, DARTS_BACKEND_URL or the stored setting).
class FixedBackend : public IBackendLocator {
public:
    explicit FixedBackend(std::string baseUrl) : baseUrl(std::move(baseUrl)) {}
    void WhenReady(Ready ready) override { ready(baseUrl, ""); }

private:
    std::string baseUrl;
};

// The reference server in this process, with its data in `dataDir`. Must be created and
// destroyed on the main thread of a running runtime; destruction stops the server.
class EmbeddedBackend : public IBackendLocator {
public:
    // `clock`: the server's time source (null: the system clock), see StartEmbedded.
    explicit EmbeddedBackend(std::string dataDir, std::shared_ptr<TournamentServer::Clock> clock = nullptr);
    ~EmbeddedBackend() override;
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    void WhenReady(Ready ready) override;
    // True once the start has ended, well or badly (main thread).
    bool IsSettled() const { return settled; }

private:
    void Settle();

    std::future<std::unique_ptr<TournamentServer::EmbeddedServer>> starting;
    std::unique_ptr<TournamentServer::EmbeddedServer> server;
    std::optional<std::string> baseUrl;
    std::string error;
    bool settled = false;
    std::vector<Ready> waiting;
    Engine::Rx::Subscription watch;
};

// Which backend this run uses. A URL given on the command line wins, then
// DARTS_BACKEND_URL, then the stored key "BACKEND_URL"; none: the embedded server.
// The CA file (a self-signed server's certificate) likewise: option, DARTS_BACKEND_CA,
// stored "BACKEND_CA_FILE".
struct BackendChoice {
    std::optional<std::string> url;
    std::string caFile;
};
// Throws std::invalid_argument when the URL is not http:// or https://.
BackendChoice ChooseBackend(const std::string& cliUrl, const std::string& cliCaFile);

}  // namespace Darts
