#include "ServerFixture.h"

namespace ServerTests {
namespace {

// Every test on PostgreSQL reaches its servers through a balancer of its own. Had another
// listener joined its port (as a second haproxy does, binding with SO_REUSEPORT), the kernel
// would hand part of the connections to another test's servers, with their own database and
// clock: a player registered there, a match joined at another moment.
class ServerFixtureTest : public ServerTest {
protected:
    void SetUp() override { StartServer(); }
};

TEST_F(ServerFixtureTest, NoOtherListenerCanJoinTheBalancersPort) {
    if (BaseUrl() == server->BaseUrl()) GTEST_SKIP() << "no balancer in front of the server here";
    int port = std::stoi(BaseUrl().substr(BaseUrl().rfind(':') + 1));
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    int rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int err = errno;
    close(fd);
    EXPECT_NE(rc, 0) << "a second listener could share port " << port;
    EXPECT_EQ(err, EADDRINUSE);
    // And the balancer in front is this test's own.
    Player p = NewPlayer();
    EXPECT_EQ(Ok("/login", {}, p.token)["user"]["id"], p.id);
}

}  // namespace
}  // namespace ServerTests
