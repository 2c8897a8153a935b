#include <gtest/gtest.h>

#include "server/src/common/IpAddress.h"
#include "server/src/http/ClientAddress.h"

namespace TournamentServer {
namespace {

TEST(ClientAddressTest, TheForwardedHeaderIsBelievedOnlyAsFarBackAsTrustedProxiesGo) {
    const std::vector<std::string> proxies = {"127.0.0.1", "10.0.0.2"};
    struct Case {
        const char* peer;
        const char* forwardedFor;
        const char* client;
    };
    const Case cases[] = {
        // Anyone else's header is ignored: a player cannot pick a fresh address per request.
        {"198.51.100.7", "203.0.113.5", "198.51.100.7"},
        {"127.0.0.1", "203.0.113.5", "203.0.113.5"},
        {"::ffff:127.0.0.1", "203.0.113.5", "203.0.113.5"},
        {"127.0.0.1", "", "127.0.0.1"},
        // What the player wrote in front of the proxy's own entry changes nothing.
        {"127.0.0.1", "192.0.2.1, 203.0.113.5", "203.0.113.5"},
        // Two trusted hops: the first proxy named the player, the second the first proxy.
        {"127.0.0.1", "203.0.113.5, 10.0.0.2", "203.0.113.5"},
        {"127.0.0.1", "10.0.0.2", "10.0.0.2"},
        {"127.0.0.1", "not-an-address", "127.0.0.1"},
        {"127.0.0.1", "203.0.113.5:4711", "127.0.0.1"},
        {"127.0.0.1", "2001:DB8::1", "2001:db8::1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientAddress(c.peer, c.forwardedFor, proxies), c.client) << c.peer << " / " << c.forwardedFor;
}

TEST(ClientAddressTest, AddressesHaveOneSpellingAndNamesAreNoAddresses) {
    EXPECT_EQ(CanonicalIp(" 10.0.0.1 "), "10.0.0.1");
    EXPECT_EQ(CanonicalIp("::FFFF:10.0.0.1"), "10.0.0.1");
    EXPECT_EQ(CanonicalIp("2001:0db8:0:0::1"), "2001:db8::1");
    for (const char* bad : {"", "localhost", "10.0.0", "10.0.0.1/8", "[::1]", "10.0.0.1:80"})
        EXPECT_FALSE(CanonicalIp(bad)) << bad;
}

}  // namespace
}  // namespace TournamentServer
