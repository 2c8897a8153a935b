/*
 * Manages one connection to the game server at a time. Connect starts a receive thread on a fresh
 * TlsStream; outgoing messages pass through SendCore into a queue, and received ones are taken out
 * with GetNextPacket. Closing follows a fixed order: cancel the stream, set the pending event,
 * then join the thread. Events are posted to the main thread context that Connect stores.
 */
#include "realtime/SyncServerController.h"

#include <algorithm>

#include "engine/core/LogFormat.h"
#include "realtime/PacketFactory.h"
#include "realtime/TlsStream.h"

namespace Servers {

namespace Log = Engine::Log;

// A read timeout of 0 or less selects the default. The open timeout never falls below that
// default, even when a shorter read timeout is given; it is computed from readTimeoutMs, which
// must therefore be declared before it.
SyncServerController::SyncServerController(TLSConfiguration tls, int readTimeout)
    : tlsConfiguration(std::move(tls)),
      readTimeoutMs(readTimeout > 0 ? readTimeout : ReadTimeoutMs),
      openTimeoutMs(std::max(readTimeoutMs, ReadTimeoutMs)) {}

// Clearing the flag first turns events that are already posted into no-ops. The thread must be
// joined before the members go, since destroying a joinable std::thread ends the program.
SyncServerController::~SyncServerController() {
    *alive = false;
    if (client) client->Cancel();
    sendPacketsPending.Set();
    JoinReceiveThread();
}

void SyncServerController::InitializeFields(const ConnectArgs& args) {
    abortingMatch = false;
    broadcastCount = 0;
    matchId = args.MatchId;
}

void SyncServerController::Connect(const ConnectArgs& args) {
    if (isConnecting.load()) return;
    if (IsConnected()) return;
    InitializeFields(args);
    Log::Info("Connect with matchId=" + args.MatchId);
    mainThreadContext = &Engine::Rx::MainThread();
    // Set before subscribers are told, so a Connect call made from a Connecting handler returns at
    // once.
    isConnecting.store(true);
    Connecting.OnNext({});
    // The previous connection's threads have ended (or are closing); they must be
    // gone before their queues are reused.
    JoinReceiveThread();
    client = std::make_shared<TlsStream>();
    receivePacketsQueue.Clear();
    sendPacketsQueue.Clear();
    // The thread gets its own copies of the stream pointer and the arguments, so it does not rely
    // on the caller's args staying alive.
    receivePacketsThread = std::thread(&SyncServerController::ReceivePacketsThread, this, client, args);
}

void SyncServerController::Disconnect() {
    if (!isConnecting.load() && !IsConnected()) {
        Log::Info("Already disconnected...");
        // A connection that ended by itself still leaves a finished thread to join.
        JoinReceiveThread();
        return;
    }
    Log::Info("Disconnecting...");
    if (client) client->Cancel();
    sendPacketsPending.Set();
    JoinReceiveThread();
    isConnecting.store(false);
    sendPacketsQueue.Clear();
    client.reset();
}

// Must not run on the receive thread, which would then wait for itself.
void SyncServerController::JoinReceiveThread() {
    if (receivePacketsThread.joinable()) receivePacketsThread.join();
}

void SyncServerController::SendKeepAlive() { SendCore(PacketFactory::MakeKeepAliveBuffer()); }

void SyncServerController::SendPlayerReady() {
    Log::Info("Sending Player ready");
    SendCore(PacketFactory::MakePlayerReadyBuffer());
}

void SyncServerController::SendPlayerUpdate(std::int64_t playerId, DartsServer::Command command, const glm::vec3& pos,
                                            float deltaTime, const glm::vec3& throwSpeed) {
    SendCore(PacketFactory::MakePlayerUpdateBuffer(playerId, command, pos, deltaTime, throwSpeed));
}

void SyncServerController::QuitMatch() {
    Log::Info("Sending Abort match packet");
    SendCore(PacketFactory::MakeAbortBuffer());
}

void SyncServerController::SendCore(Bytes message) {
    if (!IsConnected()) {
        Log::Warning("Not sending data - no connection to the game server.");
        return;
    }
    if (message.size() > MaxMessageBytes) {
        // The server reads at most this much at a time; a longer message would arrive torn.
        Log::Errorf("Not sending a message of {} bytes - the game server takes at most {}.", message.size(),
                    MaxMessageBytes);
        return;
    }
    // The listener has to see the bytes before the move below empties the vector.
    if (sentListener) sentListener(message);
    sendPacketsQueue.Enqueue(std::move(message));
    // Set after the enqueue, so a sender woken by the event finds the message in the queue.
    sendPacketsPending.Set();
}

// Broadcasts are counted when taken from the queue, not on arrival. A malformed message is still
// handed to the caller, just not counted.
bool SyncServerController::GetNextPacket(Bytes& packet) {
    if (!receivePacketsQueue.TryDequeue(packet)) return false;
    // A state broadcast means the server runs the match for this connection.
    if (auto m = MessageReader::Read(packet); m && m->GetOpcode() == Opcode::GameStateUpdate)
        IncrementBroadcastCount();
    return true;
}

bool SyncServerController::IsConnected() const { return client && client->IsConnected(); }

void SyncServerController::Post(Event SyncServerController::*event) {
    if (!mainThreadContext) return;
    // The weak token lets the posted call detect that the controller is gone before it touches
    // this.
    std::weak_ptr<bool> token = alive;
    mainThreadContext->Post([this, token, event] {
        if (auto a = token.lock(); a && *a) (this->*event).OnNext({});
    });
}

}  // namespace Servers
