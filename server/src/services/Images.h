#pragma once
// Pictures the answers link to, drawn procedurally so every URL the server hands out
// works without shipped art: avatars, tournament icons, shop packs, trophies and
// promotion banners. Each is drawn once and kept as a PNG under <data>/images.
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace TournamentServer {

class Images {
public:
    explicit Images(std::string folder);

    // Avatars are numbered below this; the accounts draw their avatar in that range.
    static constexpr unsigned long long AVATAR_COUNT = 100000;

    // The PNG bytes for /images/<kind>/<name>.png, or none when there is no such picture.
    std::optional<std::string> Get(const std::string& kind, const std::string& name);
    // A tournament, shop, trophy or promotion picture that the answers link to. Only these
    // and the avatars are served, so made-up names cannot fill the disk with drawings.
    void Allow(const std::string& kind, const std::string& name);

    // Exposed for tests: draws without touching the disk.
    static bool IsValid(const std::string& kind, const std::string& name);
    static std::optional<std::string> Render(const std::string& kind, const std::string& name);

private:
    std::string folder;
    std::mutex mutex;
    std::map<std::string, std::string> memory;
    std::set<std::string> allowed;
};

}  // namespace TournamentServer
