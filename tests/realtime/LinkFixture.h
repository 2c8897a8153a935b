#pragma once
// A headless runtime, the real-time game server on a loopback port, and a way
// to run frames until the link has done something.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "realtime/MessageReader.h"
#include "realtime/SyncServerController.h"
#include "server/sync/SyncListener.h"

namespace RealtimeTest {

// Counts the link's events in the order they reached the main thread.
struct EventLog {
    std::vector<std::string> seen;
    std::vector<Engine::Rx::Subscription> subs;
    void Watch(Servers::SyncServerController& link) {
        const std::pair<Servers::SyncServerController::Event*, const char*> events[] = {
            {&link.Connecting, "Connecting"},
            {&link.Connected, "Connected"},
            {&link.CouldNotOpenSocket, "CouldNotOpenSocket"},
            {&link.CouldNotOpenSslStream, "CouldNotOpenSslStream"},
            {&link.InvalidServer, "InvalidServer"},
            {&link.ServerHandshakeFailed, "ServerHandshakeFailed"},
            {&link.ReceiveTimedOut, "ReceiveTimedOut"},
            {&link.UnknownError, "UnknownError"}};
        for (auto [event, name] : events)
            subs.push_back(event->Subscribe([this, n = std::string(name)](const Engine::Rx::Unit&) { seen.push_back(n); }));
    }
    bool Saw(const std::string& name) const { return std::find(seen.begin(), seen.end(), name) != seen.end(); }
};

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    void TearDown() override { Engine::Log::SetConsole(true); }

    void StartServer(SyncGameServer::HubSettings hub = {}) {
        SyncGameServer::ListenerSettings listen;
        listen.port = 0;
        server = std::make_unique<SyncGameServer::SyncListener>(listen, hub, SyncGameServer::MakeDevelopmentContext());
    }

    Servers::TLSConfiguration Pinned() const { return {server->PinnedKey(), "localhost"}; }

    static Servers::ConnectArgs Args(std::uint16_t port, std::int64_t userId, const std::string& matchId = "m-1") {
        Servers::ConnectArgs a;
        a.Url = "127.0.0.1";
        a.Port = port;
        a.MatchId = matchId;
        a.MatchToken = "token";
        a.UserId = userId;
        a.Mode = "duel";
        return a;
    }

    // Runs frames until `done` holds; the link's threads work on real sockets, so this
    // waits for them in small steps, up to `limit` of wall time.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            runtime.Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        runtime.Step();
        return done();
    }

    // Takes every waiting message of `link` and hands it to `each`.
    static void Drain(Servers::SyncServerController& link,
                      const std::function<void(const Servers::ReceivedMessage&)>& each) {
        std::vector<std::uint8_t> bytes;
        while (link.GetNextPacket(bytes))
            if (auto m = Servers::MessageReader::Read(bytes)) each(*m);
    }

    Engine::HeadlessRuntime runtime;
    std::unique_ptr<SyncGameServer::SyncListener> server;
};

}  // namespace RealtimeTest
