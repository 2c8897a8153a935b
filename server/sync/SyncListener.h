#pragma once
// The game server's network side: accepts TLS connections on one address,
// reads each connection on a thread of its own (one read is one message of
// at most 1024 bytes) and hands the messages to the hub; a ticker drives the
// hub's clocks. Connections beyond the limit are closed at once.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "realtime/TlsStream.h"
#include "server/sync/ServerCertificate.h"
#include "server/sync/SyncHub.h"

namespace SyncGameServer {

struct ListenerSettings {
    std::string host = "127.0.0.1";  // an address to bind; "::" or "0.0.0.0" for every interface
    std::uint16_t port = 47900;      // 0: any free port (tests)
    std::size_t maxConnections = 64;
    int handshakeMs = 5000;          // milliseconds for the TLS handshake
    int idleMs = 30000;              // milliseconds without a message before a connection is dropped
    int writeMs = 2000;              // milliseconds a write may wait for room before the connection is dropped
    int tickMs = 50;                 // milliseconds between the hub's clock ticks
};

class SyncListener : private Transport {
public:
    // Takes the TLS context; binds and starts listening, or throws std::runtime_error.
    SyncListener(ListenerSettings settings, HubSettings hub, ServerContext context);
    ~SyncListener();  // Stop
    SyncListener(const SyncListener&) = delete;
    SyncListener& operator=(const SyncListener&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string PinnedKey() const { return PinnedKeyOf(context_.get()); }
    // Closes every connection and joins every thread.
    void Stop();

private:
    struct Connection {
        std::shared_ptr<Servers::TlsStream> stream;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void TickLoop();
    void Serve(ConnectionId id, std::shared_ptr<Servers::TlsStream> stream, std::atomic<bool>* done);
    void ReapFinished();
    double Now() const;

    void Send(ConnectionId id, const Servers::Bytes& bytes) override;
    void Close(ConnectionId id) override;

    ListenerSettings settings_;
    ServerContext context_;
    SyncHub hub_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    std::thread tickThread_;
    std::mutex connectionsMutex_;
    std::map<ConnectionId, std::unique_ptr<Connection>> connections_;
    ConnectionId nextId_ = 1;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace SyncGameServer
