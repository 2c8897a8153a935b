#pragma once
// The game's default backend: the reference server running inside the game's process on a
// free loopback port, with its database in the given folder.
//
//   auto backend = TournamentServer::StartEmbedded(dataDir);
//   api.Init(backend.BaseUrl(), ...);   // "http://127.0.0.1:<port>"
//
// The handle owns the server; Stop() or the destructor shuts it down.
#include <memory>
#include <string>

namespace TournamentServer {

class Server;
class Clock;

class EmbeddedServer {
public:
    explicit EmbeddedServer(std::unique_ptr<Server> server);
    EmbeddedServer(EmbeddedServer&&) noexcept;
    EmbeddedServer& operator=(EmbeddedServer&&) noexcept;
    ~EmbeddedServer();

    const std::string& BaseUrl() const { return baseUrl; }
    bool IsRunning() const { return server != nullptr; }
    void Stop();

private:
    std::unique_ptr<Server> server;
    std::string baseUrl;
};

// Uses the built-in configuration (the game's own game id and version), with
// DATA_DIR/config.json merged over it when there is one. Throws std::runtime_error when
// the folder, its database or that file cannot be used.
// `clock` (shared with the caller, read from the server's threads) replaces the system
// clock, for a game whose time runs faster than the wall's.
EmbeddedServer StartEmbedded(const std::string& dataDir, std::shared_ptr<Clock> clock = nullptr);

}  // namespace TournamentServer
