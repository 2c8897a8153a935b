#include "server/src/http/ClientAddress.h"

#include <algorithm>
#include <optional>

#include "server/src/common/IpAddress.h"

namespace TournamentServer {

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    std::string client = CanonicalIp(peer).value_or(peer);
    auto trusted = [&](const std::string& a) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), a) != trustedProxies.end();
    };
    // From the newest hop back: every trusted proxy names the address it was reached from.
    while (trusted(client) && !forwardedFor.empty()) {
        std::size_t comma = forwardedFor.rfind(',');
        std::string_view hop = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
        forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
        std::optional<std::string> address = CanonicalIp(hop);
        // A hop that is no address was not written by a proxy that follows the rules: the
        // last address believed stands.
        if (!address) break;
        client = *address;
    }
    return client;
}

}  // namespace TournamentServer
