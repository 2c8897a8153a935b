/*
 * Creates a missing folder, then narrows its access to the owner.
 */
#include "server/src/common/PrivateFolder.h"

#include <filesystem>

namespace TournamentServer {

void EnsurePrivateFolder(const std::string& path) {
    namespace fs = std::filesystem;
    if (fs::exists(path)) return;
    fs::create_directories(path);
    // Creation follows the umask; created parents keep those permissions.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
}

}  // namespace TournamentServer
