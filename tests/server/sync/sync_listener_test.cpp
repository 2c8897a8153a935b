// The game server's network side over loopback TLS, with a bare TLS client.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "realtime/MessageReader.h"
#include "realtime/PacketFactory.h"
#include "server/sync/SyncListener.h"

namespace {

using Servers::TlsStream;

struct ClientContext {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());  // no certificate check: these tests are about bytes
    ~ClientContext() { SSL_CTX_free(ctx); }
};

// The steps must run in this order, TCP, then the TLS object, then the handshake, and the first
// failure skips the rest. A null result stands for a failure at any step.
std::shared_ptr<TlsStream> Open(ClientContext& c, std::uint16_t port) {
    auto s = std::make_shared<TlsStream>();
    std::string error;
    if (s->ConnectTcp("127.0.0.1", port, 2000, error) != TlsStream::Status::Ok || !s->CreateTls(c.ctx, error) ||
        s->HandshakeClient("", 2000, error) != TlsStream::Status::Ok)
        return nullptr;
    return s;
}

class SyncListenerTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which the tests read back through Port(). The limit
    // of two connections is small enough for a test to fill it.
    void SetUp() override {
        Engine::Log::SetConsole(false);
        SyncGameServer::ListenerSettings listen;
        listen.port = 0;
        listen.maxConnections = 2;
        server = std::make_unique<SyncGameServer::SyncListener>(listen, SyncGameServer::HubSettings{},
                                                                 SyncGameServer::MakeDevelopmentContext());
    }
    void TearDown() override { Engine::Log::SetConsole(true); }
    ClientContext client;
    std::unique_ptr<SyncGameServer::SyncListener> server;
};

TEST_F(SyncListenerTest, DropsAnOversizedMessageAndServesTheConnectionOn) {
    auto s = Open(client, server->Port());
    ASSERT_TRUE(s);
    std::string error;
    // The 1100-character field alone pushes the message over the limit, which the next check
    // confirms.
    Servers::Bytes big = Servers::PacketFactory::MakeConnectBuffer(false, 5, "m", std::string(1100, 't'), "d", false, 0);
    ASSERT_GT(big.size(), Servers::MaxMessageBytes);
    ASSERT_EQ(s->Write(big, 1000, error), TlsStream::Status::Ok);
    ASSERT_EQ(s->Write(Servers::PacketFactory::MakeConnectBuffer(false, 5, "m", "t", "d", false, 0), 1000, error),
              TlsStream::Status::Ok);
    // The first reply to arrive is the Success for the second, small message, so the oversized one
    // was dropped without an answer and without losing the message boundary after it.
    auto r = s->Read(Servers::MaxMessageBytes, 2000);
    ASSERT_EQ(r.status, TlsStream::ReadStatus::Message);
    const auto m = Servers::MessageReader::Read(r.bytes);
    ASSERT_TRUE(m);
    const auto* ok = m->As<Servers::Opcode::Success>();
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->success());
    s->Cancel();
}

TEST_F(SyncListenerTest, ClosesConnectionsBeyondTheLimitAtOnce) {
    auto a = Open(client, server->Port());
    auto b = Open(client, server->Port());
    ASSERT_TRUE(a && b);
    auto c = std::make_shared<TlsStream>();
    std::string error;
    // The TCP connection still succeeds beyond the limit; it is the TLS handshake that must fail.
    ASSERT_EQ(c->ConnectTcp("127.0.0.1", server->Port(), 2000, error), TlsStream::Status::Ok);
    ASSERT_TRUE(c->CreateTls(client.ctx, error));
    EXPECT_NE(c->HandshakeClient("", 2000, error), TlsStream::Status::Ok);
}

TEST_F(SyncListenerTest, StopEndsEveryConnection) {
    auto a = Open(client, server->Port());
    ASSERT_TRUE(a);
    server->Stop();
    const auto r = a->Read(Servers::MaxMessageBytes, 2000);
    // Either an orderly close or a broken connection will do; a read that merely times out would
    // not.
    EXPECT_TRUE(r.status == TlsStream::ReadStatus::Closed || r.status == TlsStream::ReadStatus::Failed);
}

}  // namespace
