/*
 * Trims an address, parses it to binary and prints it again, so that different spellings of one
 * address compare equal as strings.
 */
#include "server/src/common/IpAddress.h"

#include <arpa/inet.h>

#include <cstring>

namespace TournamentServer {

std::optional<std::string> CanonicalIp(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // INET6_ADDRSTRLEN includes the closing zero, so a text that long cannot be an address.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    char buf[INET6_ADDRSTRLEN];
    std::string s(text);
    in_addr v4{};
    if (inet_pton(AF_INET, s.c_str(), &v4) == 1) return std::string(inet_ntop(AF_INET, &v4, buf, sizeof buf));
    in6_addr v6{};
    if (inet_pton(AF_INET6, s.c_str(), &v6) != 1) return std::nullopt;
    // The prefix of IPv4-mapped addresses; the last four bytes hold the IPv4 address, 0a 00 00 01
    // for 10.0.0.1.
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(v6.s6_addr, mapped, sizeof mapped) == 0) {
        std::memcpy(&v4, v6.s6_addr + 12, 4);
        return std::string(inet_ntop(AF_INET, &v4, buf, sizeof buf));
    }
    return std::string(inet_ntop(AF_INET6, &v6, buf, sizeof buf));
}

}  // namespace TournamentServer
