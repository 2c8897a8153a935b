#pragma once
// IP addresses as text, written one way: the same address always gives the same key (an
// IPv4 address reached over IPv6, "::ffff:10.0.0.1", is "10.0.0.1").
#include <optional>
#include <string>
#include <string_view>

namespace TournamentServer {

// The canonical text of an IPv4 or IPv6 address (surrounding blanks allowed); none for
// anything else, such as a name, a port or a range.
std::optional<std::string> CanonicalIp(std::string_view text);

}  // namespace TournamentServer
