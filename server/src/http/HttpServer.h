#pragma once
// darts-server's HTTP(S) front: an event-driven server in front of one Service. A few worker
// threads serve every connection; an idle or slow client costs a socket and a timer, never a
// thread, and is closed when its deadline passes. Answers are computed on a pool of call
// threads, so a call that waits on the database holds no worker.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "server/src/common/Clock.h"
#include "server/src/config/Config.h"

namespace TournamentServer {

class Service;

inline constexpr int DEFAULT_PORT = 47800;
inline constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;

// How long one connection may take over each step; a connection past its deadline is closed.
struct ConnectionDeadlines {
    std::chrono::milliseconds idle{5000};     // waiting for the first byte of the next request
    std::chrono::milliseconds header{10000};  // from that first byte (or the TLS hello) to the header's end
    std::chrono::milliseconds body{10000};    // reading the body, then writing the answer
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = DEFAULT_PORT;        // 0: any free port
    std::string dataDir;            // database and generated pictures
    std::string database;           // postgresql://... URL; empty: SQLite in dataDir
    Config config = Config::Default();
    std::shared_ptr<Clock> clock;   // none: the system clock
    std::string tlsCert;            // both set: HTTPS
    std::string tlsKey;
    int threads = 0;                // workers that serve the connections; 0: one per core
    // Threads that compute answers, which may wait on the database (a commit's sync, a lock);
    // 0: four per worker, at least 16. Waiting calls hold none of the workers.
    int callThreads = 0;
    std::size_t maxBodyBytes = MAX_BODY_BYTES;  // with a length or in chunks alike
    // Open connections at most; one more is answered 503 with a JSON error and closed (a TLS
    // one is closed at once: the refusal cannot be read without a handshake). 0: the
    // process's open-file limit less a reserve for the database and the pictures.
    int maxConnections = 0;
    ConnectionDeadlines deadlines;
    // The built-in sandbox secrets are public; serving beyond loopback with them lets anyone
    // forge purchases and sign-ins, so Start() refuses unless this is set.
    bool allowDevelopmentSecrets = false;
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and serves on background threads; throws std::runtime_error when it cannot, or
    // when it would serve beyond loopback with the built-in secrets (see ServerOptions).
    void Start();
    // Stops accepting, lets the calls being answered finish, closes every connection (idle
    // ones at once) and joins the threads. Safe to repeat.
    void Stop();

    // "http://127.0.0.1:47800" (https when TLS is on), no trailing "/".
    std::string BaseUrl() const;
    int Port() const { return port; }
    Service& GetService() { return *service; }

private:
    struct Transport;

    ServerOptions options;
    std::unique_ptr<Service> service;
    std::unique_ptr<Transport> transport;
    int port = 0;
};

}  // namespace TournamentServer
