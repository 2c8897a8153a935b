// The link against real peers over loopback TLS: the game server itself, and
// small scripted servers for what the game server never does (stay silent,
// send too much, echo a burst).
#include <atomic>
#include <cstdlib>
#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "realtime/LinkFixture.h"
#include "realtime/PacketFactory.h"
#include "realtime/TlsStream.h"

namespace {

using namespace RealtimeTest;
using Servers::Opcode;

// Accepts one connection on a loopback port; with TLS, runs `script` on it after the handshake.
class ScriptedServer {
public:
    using Script = std::function<void(Servers::TlsStream&)>;
    // The socket is bound and listening before the constructor returns, so a link may connect at
    // once. Its connection waits in the backlog until the thread accepts it.
    ScriptedServer(bool tls, Script script) : context_(SyncGameServer::MakeDevelopmentContext()) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still 0, so the system picks a free one and getsockname below
        // reads back which.
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 4);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, tls, script] {
            pollfd p{fd_, POLLIN, 0};
            // Waits in steps of 20 ms so that stop_ is noticed even if nobody ever connects. A
            // blocking accept would leave the destructor waiting in join.
            while (!stop_.load())
                if (poll(&p, 1, 20) > 0) break;
            if (stop_.load()) return;
            const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            // Written by this thread and read by the destructor only after join, so it needs no
            // lock.
            stream_ = std::make_shared<Servers::TlsStream>(c);
            std::string error;
            // The conditions run in order: set up TLS, finish the handshake within 5000 ms, then
            // run the script if there is one. Without tls none of it happens, and the peer sees an
            // open socket that stays silent.
            if (tls && stream_->CreateTls(context_.get(), error) &&
                stream_->HandshakeServer(5000, error) == Servers::TlsStream::Status::Ok && script)
                script(*stream_);
            // Hold the connection open until the test ends.
            while (!stop_.load() && !stream_->IsCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }
    // stop_ comes before join, or the thread would never leave its loops. The stream and the
    // listening socket are closed after join, when the thread no longer uses them.
    ~ScriptedServer() {
        stop_.store(true);
        thread_.join();
        if (stream_) stream_->Cancel();
        close(fd_);
    }
    std::uint16_t Port() const { return port_; }
    // The key of the certificate this server presents. A link that pins it accepts the server
    // although no authority vouches for it.
    std::string PinnedKey() const { return SyncGameServer::PinnedKeyOf(context_.get()); }

private:
    SyncGameServer::ServerContext context_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::shared_ptr<Servers::TlsStream> stream_;
    std::thread thread_;
};

class SyncServerControllerTest : public LinkFixture {};

TEST_F(SyncServerControllerTest, ConnectsAndHearsTheServersSuccess) {
    StartServer();
    Servers::SyncServerController link(Pinned());
    EventLog log;
    log.Watch(link);
    link.Connect(Args(server->Port(), 101));
    link.Connect(Args(server->Port(), 101));  // a second call while connecting starts nothing
    EXPECT_EQ(log.seen, std::vector<std::string>{"Connecting"});  // raised at once, before any frame
    EXPECT_FALSE(link.CanPlay());

    bool success = false;
    ASSERT_TRUE(RunUntil([&] {
        // Being connected is not enough here: the loop ends only when the server's own Success
        // message has been read and says true.
        Drain(link, [&](const Servers::ReceivedMessage& m) {
            if (const auto* s = m.As<Opcode::Success>()) success = s->success();
        });
        return success;
    }));
    // One event of each kind, although Connect was called twice.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Connecting", "Connected"}));
    EXPECT_TRUE(link.IsConnected());
    link.Disconnect();
}

TEST_F(SyncServerControllerTest, RefusesAServerWithoutThePinnedKey) {
    StartServer();
    // The development certificate is trusted by nobody, so only the pin could admit it.
    Servers::SyncServerController link(Servers::TLSConfiguration(std::string(130, 'A'), "localhost"));
    EventLog log;
    log.Watch(link);
    std::vector<std::string> errors;
    auto listener = Engine::Log::AddListener([&](Engine::Log::Level level, const std::string& line) {
        if (level == Engine::Log::Level::Error) errors.push_back(line);
    });
    link.Connect(Args(server->Port(), 101));
    ASSERT_TRUE(RunUntil([&] { return log.Saw("UnknownError"); }));
    // InvalidServer names the reason and UnknownError follows it. Connected is missing because the
    // key is checked before the link counts as connected.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Connecting", "InvalidServer", "UnknownError"}));
    EXPECT_NE(std::find(errors.begin(), errors.end(), "The server does not have the expected public key."),
              errors.end());
    EXPECT_FALSE(link.IsConnected());
    // The listener writes to the local errors vector, so it is removed before that goes out of
    // scope.
    listener.Dispose();
}

// A certificate the system trusts, for the right name, needs no pin; for another name the pin decides.
TEST_F(SyncServerControllerTest, TrustsAValidCertificateAndPinsOnlyAsAFallback) {
    // The process id keeps test runs that share a temporary folder apart.
    const std::string folder = ::testing::TempDir() + "sync-trust-" + std::to_string(::getpid());
    SyncGameServer::ListenerSettings listen;
    listen.port = 0;
    // Built here instead of by StartServer, because the certificate has to lie in a known folder
    // where the trust setting below can point to it.
    server = std::make_unique<SyncGameServer::SyncListener>(listen, SyncGameServer::HubSettings{},
                                                             SyncGameServer::DevelopmentContextIn(folder));
    // The development certificate becomes the only trusted one.
    const char* previous = std::getenv("SSL_CERT_FILE");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous ? previous : "";
    // OpenSSL takes its default trusted certificates from the file named here, so it is set before
    // a link connects.
    setenv("SSL_CERT_FILE", (folder + "/dev-cert.pem").c_str(), 1);
    // The first two rows show that a trusted certificate with the right name is enough, even
    // beside a wrong pin of "00". In the last two the name does not match, so the pin decides:
    // without one the server is refused, with the right one it is accepted.
    const struct {
        const char* what;
        std::string key, name;
        const char* outcome;
    } cases[] = {{"trusted, no pin", "", "localhost", "Connected"},
                 {"trusted, wrong pin", "00", "localhost", "Connected"},
                 {"wrong name, no pin", "", "elsewhere.example", "InvalidServer"},
                 {"wrong name, right pin", server->PinnedKey(), "elsewhere.example", "Connected"}};
    for (const auto& c : cases) {
        Servers::SyncServerController link(Servers::TLSConfiguration(c.key, c.name));
        EventLog log;
        log.Watch(link);
        link.Connect(Args(server->Port(), 101));
        // Waits for either ending, so a row that goes wrong is reported by the check below instead
        // of using up the whole time limit.
        ASSERT_TRUE(RunUntil([&] { return log.Saw("Connected") || log.Saw("UnknownError"); })) << c.what;
        EXPECT_TRUE(log.Saw(c.outcome)) << c.what;
        link.Disconnect();
    }
    // Restores the earlier value, or removes the variable if there was none, since an empty value
    // is not the same as an unset one.
    if (previous) setenv("SSL_CERT_FILE", saved.c_str(), 1);
    else unsetenv("SSL_CERT_FILE");
    std::filesystem::remove_all(folder);
}

TEST_F(SyncServerControllerTest, RefusedSocketRaisesOnlyItsEvent) {
    int port;
    {
        // A port that was just free: nothing listens there.
        ScriptedServer gone(false, nullptr);
        // Kept outside the block, because the end of the block destroys the server and closes its
        // socket, and connections to the port are then refused.
        port = gone.Port();
    }
    Servers::SyncServerController link(Servers::TLSConfiguration("", "localhost"));
    EventLog log;
    log.Watch(link);
    link.Connect(Args(static_cast<std::uint16_t>(port), 101));
    ASSERT_TRUE(RunUntil([&] { return log.seen.size() >= 2; }));
    // One more frame gives a surplus event the chance to arrive before the exact comparison.
    runtime.Step();
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Connecting", "CouldNotOpenSocket"}));
}

TEST_F(SyncServerControllerTest, ASilentServerEndsTheConnectionWithReceiveTimedOut) {
    // The empty script returns right after the handshake, and the server then holds the connection
    // open without sending a byte.
    ScriptedServer silent(true, [](Servers::TlsStream&) {});
    // The short limit of 150 lets the silence run out quickly.
    Servers::SyncServerController link(Servers::TLSConfiguration(silent.PinnedKey(), "localhost"), 150);
    EventLog log;
    log.Watch(link);
    link.Connect(Args(silent.Port(), 101));
    ASSERT_TRUE(RunUntil([&] { return log.Saw("ReceiveTimedOut"); }));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Connecting", "Connected", "ReceiveTimedOut"}));
    // The event can arrive before the connection is fully closed, so the end of the connection is
    // waited for separately.
    ASSERT_TRUE(RunUntil([&] { return !link.IsConnected(); }));
}

TEST_F(SyncServerControllerTest, DropsAMessageLargerThanTheLimitAndKeepsTheNextOne) {
    // The script uses this by reference on the server's thread. It is declared before the server
    // and therefore outlives that thread.
    const Servers::Bytes keepAlive = Servers::PacketFactory::MakeKeepAliveBuffer();
    ScriptedServer sender(true, [&](Servers::TlsStream& s) {
        std::string error;
        Servers::Bytes big = Servers::PacketFactory::MakeAbortBuffer();
        // One byte over the limit, the smallest message that has to be dropped.
        big.resize(Servers::MaxMessageBytes + 1);
        Servers::Bytes exact = Servers::PacketFactory::MakeAbortBuffer();
        exact.resize(Servers::MaxMessageBytes);  // a message may be exactly the limit
        s.Write(big, 1000, error);
        s.Write(exact, 1000, error);
        s.Write(keepAlive, 1000, error);
    });
    Servers::SyncServerController link(Servers::TLSConfiguration(sender.PinnedKey(), "localhost"));
    link.Connect(Args(sender.Port(), 101));
    std::vector<std::size_t> sizes;
    ASSERT_TRUE(RunUntil([&] {
        std::vector<std::uint8_t> bytes;
        while (link.GetNextPacket(bytes)) sizes.push_back(bytes.size());
        return sizes.size() >= 2;
    }));
    // Three messages are sent and two arrive. The oversized one is skipped as a whole, so reading
    // goes on at the start of the next message and the connection stays usable.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{Servers::MaxMessageBytes, keepAlive.size()}));
    link.Disconnect();
}

TEST_F(SyncServerControllerTest, NeverSendsAConnectMessageLargerThanTheLimit) {
    StartServer();
    Servers::SyncServerController link(Pinned());
    EventLog log;
    log.Watch(link);
    auto args = Args(server->Port(), 101);
    // The shortest token that takes the whole message past the limit.
    auto size = [&] {
        // Builds the message with the same values the link will send, because only then does the
        // measured size hold for the real one.
        return Servers::PacketFactory::MakeConnectBuffer(false, 101, args.MatchId, args.MatchToken, args.Mode, false, 0)
            .size();
    };
    while (size() <= Servers::MaxMessageBytes) args.MatchToken += 't';
    ASSERT_LE(size(), Servers::MaxMessageBytes + 8);  // just over: padding moves the size in steps
    link.Connect(args);
    ASSERT_TRUE(RunUntil([&] { return log.Saw("UnknownError"); }));
    // Connected is missing: the message is refused while the connection is still being set up, and
    // the link gives up instead of sending it.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Connecting", "ServerHandshakeFailed", "UnknownError"}));
}

TEST_F(SyncServerControllerTest, ABurstArrivesWholeAndInOrder) {
    constexpr int N = 300;
    ScriptedServer echo(true, [](Servers::TlsStream& s) {
        std::string error;
        for (int i = 0; i < N; ++i) {
            // Anything but a message, such as a timeout or a closed connection, ends the script
            // and leaves the rest unanswered.
            auto r = s.Read(Servers::MaxMessageBytes, 5000);
            if (r.status != Servers::TlsStream::ReadStatus::Message) return;
            // Of the 300 messages read, the first is the link's own connect, which leaves 299 to
            // send back.
            if (i == 0) continue;  // the connect message
            s.Write(r.bytes, 1000, error);
        }
    });
    Servers::SyncServerController link(Servers::TLSConfiguration(echo.PinnedKey(), "localhost"));
    EventLog log;
    log.Watch(link);
    // Before the socket opens there is nowhere to send: dropped with a warning.
    link.SendKeepAlive();
    link.Connect(Args(echo.Port(), 101));
    // This already holds once the socket is open, possibly before the handshake is done. Updates
    // sent that early must wait behind the connect message, which the echo server expects first.
    ASSERT_TRUE(RunUntil([&] { return link.IsConnected(); }));
    for (int i = 1; i < N; ++i)
        link.SendPlayerUpdate(i, DartsServer::Command::Drag, {0, 0, -2.4f}, 0.016f, {0, 0, 0});
    std::vector<std::int64_t> ids;
    ASSERT_TRUE(RunUntil([&] {
        Drain(link, [&](const Servers::ReceivedMessage& m) {
            if (const auto* u = m.As<Opcode::PlayerUpdate>()) ids.push_back(u->playerId());
        });
        return ids.size() >= N - 1;
    }));
    // Update i stands at index i - 1, from ids[0] = 1 to ids[298] = 299. A gap or a swap shows at
    // the first position that differs.
    for (int i = 1; i < N; ++i) ASSERT_EQ(ids[static_cast<std::size_t>(i - 1)], i);
    link.Disconnect();
}

TEST_F(SyncServerControllerTest, DisconnectJoinsTheThreadsAndTheLinkConnectsAgain) {
    StartServer();
    Servers::SyncServerController link(Pinned());
    EventLog log;
    log.Watch(link);
    link.Connect(Args(server->Port(), 101));
    ASSERT_TRUE(RunUntil([&] { return log.Saw("Connected"); }));
    link.Disconnect();  // returns once both threads have ended
    EXPECT_FALSE(link.IsConnected());
    link.SendKeepAlive();  // dropped: no connection
    std::vector<std::uint8_t> bytes;
    // Messages that arrived before the disconnect may still be waiting and can be taken. Once they
    // are gone, a further call returns false and leaves bytes empty.
    while (link.GetNextPacket(bytes)) {
    }
    EXPECT_FALSE(link.GetNextPacket(bytes));
    EXPECT_TRUE(bytes.empty());

    // Cleared so that the comparison below covers the second connection alone, which must raise
    // the same events as a first one.
    log.seen.clear();
    link.Connect(Args(server->Port(), 101));
    ASSERT_TRUE(RunUntil([&] { return log.Saw("Connected"); }));
    EXPECT_EQ(log.seen, (std::vector<std::string>{"Connecting", "Connected"}));
}

TEST_F(SyncServerControllerTest, QuittingDuringAHandshakeThatNeverEndsDoesNotHang) {
    // Accepts the TCP connection but never speaks TLS.
    ScriptedServer mute(false, nullptr);
    // Held by pointer so that the test can destroy the link while the runtime and the event log
    // live on.
    auto link = std::make_unique<Servers::SyncServerController>(Servers::TLSConfiguration("", "localhost"));
    EventLog log;
    log.Watch(*link);
    link->Connect(Args(mute.Port(), 101));
    ASSERT_TRUE(RunUntil([&] { return link->IsConnected(); }));  // socket open, handshake waiting
    link->Disconnect();
    link.reset();  // nothing of it may run later
    // Runs whatever the link might have left queued for the main thread, after the link itself is
    // gone.
    runtime.Step();
    // The handshake never finished, so there is no Connected, and a disconnect the caller asked
    // for raises no failure event.
    EXPECT_EQ(log.seen, std::vector<std::string>{"Connecting"});
}

}  // namespace
