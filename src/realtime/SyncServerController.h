#pragma once
// One connection to a real-time game server: TCP, TLS with a pinned-key
// fallback for the server's certificate, the connect message, then a receive
// thread and a send thread joined to the game by two queues of raw messages.
// Every event except Connecting is posted to the main thread's scheduler, so
// handlers run there, in the order the link raised them.
//
// Threads: every public operation is for the main thread. The scheduler that
// was current at Connect must outlive the connection (Disconnect, or destroy
// the controller, before its runtime ends); the destructor disconnects and
// joins both threads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/rx/Scheduler.h"
#include "engine/rx/Subject.h"
#include "realtime/DartsServer_generated.h"
#include "realtime/LinkTypes.h"
#include "realtime/ManualResetEvent.h"
#include "realtime/MessageReader.h"
#include "realtime/SafeQueue.h"

namespace Servers {

class TlsStream;

class SyncServerController {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Event = Engine::Rx::Subject<Engine::Rx::Unit>;

    static constexpr std::size_t MaxMessageBytes = Servers::MaxMessageBytes;
    static constexpr std::int64_t InvalidUserId = 0;
    static constexpr int ReadTimeoutMs = 15000;

    Event Connecting;  // raised at once, on the thread that called Connect
    Event Connected;
    Event CouldNotOpenSocket;
    Event CouldNotOpenSslStream;
    Event InvalidServer;
    Event ServerHandshakeFailed;
    Event ReceiveTimedOut;
    Event UnknownError;

    // `readTimeoutMs`: milliseconds without data before the connection ends with
    // ReceiveTimedOut. Opening the connection and each write may take at least
    // ReadTimeoutMs however short the read timeout is, so a busy machine still connects.
    explicit SyncServerController(TLSConfiguration tlsConfiguration, int readTimeoutMs = ReadTimeoutMs);
    ~SyncServerController();
    SyncServerController(const SyncServerController&) = delete;
    SyncServerController& operator=(const SyncServerController&) = delete;

    void Connect(const ConnectArgs& args);
    // Closes the connection and joins both threads.
    void Disconnect();

    void SendKeepAlive();
    void SendPlayerReady();
    // `pos` in world units; `deltaTime` in seconds; `throwSpeed` in world units per second.
    void SendPlayerUpdate(std::int64_t playerId, DartsServer::Command command, const glm::vec3& pos, float deltaTime,
                          const glm::vec3& throwSpeed);
    void QuitMatch();

    // The oldest received message; false, and `packet` empty, when none is waiting.
    bool GetNextPacket(Bytes& packet);

    // Hears every message as it is queued for sending, on the main thread (logs, tools).
    // The connect message is not queued: the receive thread writes it first.
    void SetSentListener(std::function<void(const Bytes&)> listener) { sentListener = std::move(listener); }

    bool IsConnected() const;
    // True once the server has broadcast the match state on this connection.
    bool CanPlay() const { return broadcastCount != 0; }
    const TLSConfiguration& GetTLSConfiguration() const { return tlsConfiguration; }

private:
    enum class Failure { Socket, Interrupted, Timeout, Other };

    void InitializeFields(const ConnectArgs& args);
    void ReceivePacketsThread(std::shared_ptr<TlsStream> stream, ConnectArgs args);
    void SendPacketsThread(std::shared_ptr<TlsStream> stream);
    void SendPacketsBlocking(TlsStream& stream);
    void HandleFailure(Failure kind, const ConnectArgs& args, const std::string& error);
    void SendCore(Bytes message);
    void IncrementBroadcastCount() { ++broadcastCount; }
    void JoinReceiveThread();
    void Post(Event SyncServerController::*event);

    TLSConfiguration tlsConfiguration;
    int readTimeoutMs;
    int openTimeoutMs;  // connect, handshake, each write
    std::shared_ptr<TlsStream> client;  // main thread only; the threads hold their own reference
    std::thread receivePacketsThread;   // joins the send thread it starts before it ends
    SafeQueue<Bytes> receivePacketsQueue;
    SafeQueue<Bytes> sendPacketsQueue;
    ManualResetEvent sendPacketsPending;
    std::atomic<bool> isConnecting{false};
    std::uint32_t broadcastCount = 0;
    bool abortingMatch = false;
    std::string matchId;
    Engine::Rx::Scheduler* mainThreadContext = nullptr;  // borrowed from the runtime current at Connect
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // main thread; posted events check it
    std::function<void(const Bytes&)> sentListener;
};

}  // namespace Servers
