#pragma once
// Who sent a request. Behind a load balancer every connection comes from the balancer, and
// the player's own address is in the X-Forwarded-For header the balancer adds. That header
// is anyone's to write, so it is believed only on a connection from a configured proxy, and
// only as far back as the proxies go: each trusted hop vouches for the one before it.
#include <string>
#include <string_view>
#include <vector>

namespace TournamentServer {

// `peer`: the connection's address; `forwardedFor`: the X-Forwarded-For values joined by
// commas (oldest hop first), empty when absent; `trustedProxies`: canonical addresses (see
// CanonicalIp). Gives the canonical address of the client, the peer's when nothing else can
// be believed.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace TournamentServer
