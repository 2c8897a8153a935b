#pragma once
// darts-server's HTTP(S) front: cpp-httplib's thread pool in front of one Service.
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "server/src/common/Clock.h"
#include "server/src/config/Config.h"

namespace httplib {
class Server;
}

namespace TournamentServer {

class Service;

inline constexpr int DEFAULT_PORT = 47800;
inline constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = DEFAULT_PORT;        // 0: any free port
    std::string dataDir;            // database and generated pictures
    std::string database;           // postgresql://... URL; empty: SQLite in dataDir
    Config config = Config::Default();
    std::shared_ptr<Clock> clock;   // none: the system clock
    std::string tlsCert;            // both set: HTTPS
    std::string tlsKey;
    int threads = 0;                // 0: two per core, at least 16
    std::size_t maxBodyBytes = MAX_BODY_BYTES;
    // How long a worker waits on an idle keep-alive connection; Stop() waits for it too.
    int keepAliveSeconds = 2;
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and serves on a background thread; throws std::runtime_error when it cannot.
    void Start();
    // Stops accepting, finishes the calls in flight and joins the threads. Safe to repeat.
    void Stop();

    // "http://127.0.0.1:47800" (https when TLS is on), no trailing "/".
    std::string BaseUrl() const;
    int Port() const { return port; }
    Service& GetService() { return *service; }

private:
    void Routes();

    ServerOptions options;
    std::unique_ptr<Service> service;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    int port = 0;
};

}  // namespace TournamentServer
