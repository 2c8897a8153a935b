#pragma once
// The server's data folder holds accounts, tokens, receipts and the TLS key: a folder the
// server creates is private to its user.
#include <string>

namespace TournamentServer {

// Creates `path` (and missing parents) when it does not exist, the folder itself with mode
// 0700; an existing folder is left as the operator made it. Throws std::filesystem errors.
void EnsurePrivateFolder(const std::string& path);

}  // namespace TournamentServer
