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
    // One local player: the image loader's several connections need no thread each, and
    // stopping closes idle keep-alive connections at once, so the game's quit is not held up.
    options.threads = 2;
    options.callThreads = 4;
    auto server = std::make_unique<Server>(std::move(options));
    server->Start();
    return EmbeddedServer(std::move(server));
}

}  // namespace TournamentServer
