// The HTTP front on real loopback sockets: slow and idle clients cost nobody else anything and
// are closed at their deadlines; keep-alive, pipelining and "Expect: 100-continue" work; a
// stop does not wait for idle connections.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ServerFixture.h"

namespace ServerTests {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A bare TCP connection, to send exactly the bytes a test wants.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("connect failed");
    }
    ~RawConnection() { close(fd); }
    bool Send(const std::string& bytes) { return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // Reads until `until` appears in what came, the peer closes, or `wait` passes.
    std::string Receive(milliseconds wait, const std::string& until = "") {
        auto end = Clock::now() + wait;
        while (Clock::now() < end && (until.empty() || received.find(until) == std::string::npos)) {
            pollfd p{fd, POLLIN, 0};
            int left = static_cast<int>(std::chrono::duration_cast<milliseconds>(end - Clock::now()).count());
            if (poll(&p, 1, std::max(left, 1)) <= 0) continue;
            char chunk[4096];
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                closedByPeer = true;
                break;
            }
            received.append(chunk, static_cast<std::size_t>(n));
        }
        return received;
    }
    // True once the server has closed its side, waiting at most `wait` for it.
    bool ClosedWithin(milliseconds wait) {
        Receive(wait, "\x01never");
        return closedByPeer;
    }

private:
    int fd = -1;
    std::string received;
    bool closedByPeer = false;
};

std::string Request(const std::string& body, bool close = false) {
    return "POST /register_anonymous HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           std::string(close ? "Connection: close\r\n" : "") + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

class HttpServerTest : public ServerTest {};

TEST_F(HttpServerTest, TricklingClientsDelayNobodyAndAreClosedAtTheHeaderDeadline) {
    deadlines.header = milliseconds(1500);
    StartServer();
    // The other clients poll their state: a read, so the disk's sync times stay out of it.
    Player other = NewPlayer();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) slow.push_back(std::make_unique<RawConnection>(server->Port()));
    const std::string header = "POST /updates HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (std::size_t sent = 0; sent < header.size() && !stop; ++sent) {
            for (auto& c : slow) c->Send(header.substr(sent, 1));
            std::this_thread::sleep_for(milliseconds(100));
        }
    });

    // Far more trickling connections than workers, and yet every other call is answered at once.
    std::vector<double> latenciesMs;
    auto until = Clock::now() + milliseconds(1000);
    while (Clock::now() < until) {
        auto t0 = Clock::now();
        EXPECT_TRUE(Call("/updates", {}, other.token).contains("wallet"));
        latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    double p99 = latenciesMs[latenciesMs.size() * 99 / 100];
    RecordProperty("p99_ms", std::to_string(p99));
    EXPECT_GE(latenciesMs.size(), 20u);
    // Generous for sanitizer builds; a worker held by a trickle would cost the whole deadline.
    EXPECT_LT(p99, 250.0);

    // The header never completes: each trickling connection is closed, not left open.
    auto closeBy = Clock::now() + milliseconds(3000);
    for (auto& c : slow) {
        auto left = std::chrono::duration_cast<milliseconds>(closeBy - Clock::now());
        EXPECT_TRUE(c->ClosedWithin(std::max(left, milliseconds(1))));
    }
    stop = true;
    trickle.join();
}

TEST_F(HttpServerTest, IdleConnectionsAreClosedAtTheIdleDeadlineAndStopDoesNotWaitForThem) {
    deadlines.idle = milliseconds(300);
    StartServer();
    RawConnection idle(server->Port());
    EXPECT_TRUE(idle.ClosedWithin(milliseconds(3000)));

    // An open keep-alive connection after an answer, with a long idle deadline.
    deadlines.idle = milliseconds(60000);
    StartServer();
    RawConnection kept(server->Port());
    ASSERT_TRUE(kept.Send(Request(json{{"game_id", GAME_ID}}.dump())));
    EXPECT_NE(kept.Receive(milliseconds(3000), "}").find("personal_token"), std::string::npos);
    auto t0 = Clock::now();
    StopServer();
    EXPECT_LT(Clock::now() - t0, milliseconds(2000));
    EXPECT_TRUE(kept.ClosedWithin(milliseconds(1000)));
}

TEST_F(HttpServerTest, AConnectionPastTheCapIsRefusedClearlyAndItsPlaceFreesWhenOneCloses) {
    maxConnections = 2;
    withBalancer = false;  // its own connections to the instance would take the places
    StartServer();
    auto first = std::make_unique<RawConnection>(server->Port());
    RawConnection second(server->Port());
    const std::string body = json{{"game_id", GAME_ID}}.dump();
    ASSERT_TRUE(second.Send(Request(body)));
    ASSERT_NE(second.Receive(milliseconds(3000), "}").find("personal_token"), std::string::npos);

    RawConnection third(server->Port());
    third.Send(Request(body));
    std::string refusal = third.Receive(milliseconds(3000), "}");
    EXPECT_EQ(refusal.rfind("HTTP/1.1 503", 0), 0u) << refusal;
    auto json = json::parse(refusal.substr(refusal.find("\r\n\r\n") + 4), nullptr, false);
    EXPECT_EQ(ErrorOf(json), "Server busy: too many open connections, try again in a moment") << refusal;
    EXPECT_TRUE(third.ClosedWithin(milliseconds(3000)));

    // Once a connection goes, a new one is served; the server notices the close by itself.
    first.reset();
    bool served = false;
    for (int attempt = 0; attempt < 100 && !served; ++attempt) {
        RawConnection next(server->Port());
        next.Send(Request(body, true));
        served = next.Receive(milliseconds(3000), "}").find("personal_token") != std::string::npos;
        if (!served) std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_TRUE(served);
}

TEST_F(HttpServerTest, KeepAlivePipeliningAndExpectContinue) {
    StartServer();
    const std::string body = json{{"game_id", GAME_ID}}.dump();
    RawConnection c(server->Port());
    // Two requests in one write on one connection: two answers, and it stays open for a third.
    ASSERT_TRUE(c.Send(Request(body) + Request(body)));
    auto answers = [](const std::string& text) {
        std::size_t n = 0;
        for (auto at = text.find("personal_token"); at != std::string::npos; at = text.find("personal_token", at + 1)) ++n;
        return n;
    };
    auto deadline = Clock::now() + milliseconds(3000);
    while (answers(c.Receive(milliseconds(50))) < 2 && Clock::now() < deadline) {
    }
    EXPECT_EQ(answers(c.Receive(milliseconds(1))), 2u);
    ASSERT_TRUE(c.Send(Request(body)));
    deadline = Clock::now() + milliseconds(3000);
    while (answers(c.Receive(milliseconds(50))) < 3 && Clock::now() < deadline) {
    }
    EXPECT_EQ(answers(c.Receive(milliseconds(1))), 3u);

    RawConnection e(server->Port());
    ASSERT_TRUE(e.Send("POST /register_anonymous HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n"));
    EXPECT_EQ(e.Receive(milliseconds(3000), "\r\n\r\n").rfind("HTTP/1.1 100 Continue\r\n", 0), 0u);
    ASSERT_TRUE(e.Send(body));
    EXPECT_NE(e.Receive(milliseconds(3000), "}").find("personal_token"), std::string::npos);

    // Connection: close is honoured.
    RawConnection last(server->Port());
    ASSERT_TRUE(last.Send(Request(body, true)));
    EXPECT_TRUE(last.ClosedWithin(milliseconds(3000)));
    EXPECT_NE(last.Receive(milliseconds(1)).find("personal_token"), std::string::npos);
}

TEST_F(HttpServerTest, BrokenRequestsGetAClearAnswerAndTheConnectionEnds) {
    StartServer();
    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"GARBAGE\r\n\r\n", "Bad request"},
        {"POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", "Bad request"},
        {"POST / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n", "Bad request"},
        {"POST /updates HTTP/1.1\r\nContent-Length: 70000\r\n\r\n", "Request body too large"},
        {"POST /updates HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n" + std::string(0x10000, 'x') +
             "x\r\n0\r\n\r\n",
         "Request body too large"},
        {"DELETE /updates HTTP/1.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "Method not allowed"},
    };
    for (const Case& k : cases) {
        RawConnection c(server->Port());
        c.Send(k.bytes);
        EXPECT_TRUE(c.ClosedWithin(milliseconds(3000))) << k.error;
        std::string answer = c.Receive(milliseconds(1));
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 100);
        EXPECT_NE(answer.find(std::string("{\"error\":\"") + k.error + "\"}"), std::string::npos) << answer.substr(0, 300);
    }
}

}  // namespace
}  // namespace ServerTests
