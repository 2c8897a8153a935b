#pragma once
// A self-signed certificate and key for development HTTPS (never for a public service).
#include <string>
#include <vector>

namespace TournamentServer {

// Writes a PEM certificate (valid for a year, names localhost, 127.0.0.1 and `names`) and
// its EC P-256 key (file mode 0600). Throws std::runtime_error on failure.
void GenerateSelfSigned(const std::string& certPath, const std::string& keyPath,
                        const std::vector<std::string>& names = {});

}  // namespace TournamentServer
