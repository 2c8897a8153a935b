#include "server/src/Embedded.h"

#include "server/src/http/HttpServer.h"

namespace TournamentServer {

EmbeddedServer::EmbeddedServer(std::unique_ptr<Server> s) : server(std::move(s)), baseUrl(server->BaseUrl()) {}
EmbeddedServer::EmbeddedServer(EmbeddedServer&&) noexcept = default;
EmbeddedServer& EmbeddedServer::operator=(EmbeddedServer&& other) noexcept {
    if (this != &other) {
        Stop();
        server = std::move(other.server);
        baseUrl = std::move(other.baseUrl);
    }
    return *this;
}
EmbeddedServer::~EmbeddedServer() { Stop(); }

void EmbeddedServer::Stop() {
    if (server) server->Stop();
    server.reset();
}

EmbeddedServer StartEmbedded(const std::string& dataDir) {
    ServerOptions options;
    options.host = "127.0.0.1";
    options.port = 0;
    options.dataDir = dataDir;
    options.threads = 16;  // the image loader opens several connections at once
    // One local player on loopback: new connections cost nothing, and an idle
    // keep-alive would hold up the game's quit while the server waits on it.
    options.keepAliveSeconds = 0;
    auto server = std::make_unique<Server>(std::move(options));
    server->Start();
    return EmbeddedServer(std::move(server));
}

}  // namespace TournamentServer
