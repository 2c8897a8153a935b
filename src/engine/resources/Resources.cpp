/*
 * Maps a resource name to a file below dir_ and reads it whole as raw bytes; LoadText leaves both
 * the name check and the extension search to ResolvePath. DefaultAssetDir supplies the folder when
 * the constructor is given none.
 */
#include "engine/resources/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef DARTS_DEFAULT_ASSET_DIR
#define DARTS_DEFAULT_ASSET_DIR "assets"
#endif

namespace Engine {

namespace fs = std::filesystem;

std::optional<std::string> Resources::ResolvePath(const std::string& name) const {
    // Resource names are plain names or sub-paths inside the asset folder, never a way out of it.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return std::nullopt;
    // The bare name is tried first, so if both notes and notes.json exist, "notes" finds the
    // former.
    for (const char* ext : {"", ".txt", ".json", ".tsv"}) {
        fs::path p = fs::path(dir_) / (name + ext);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    auto path = ResolvePath(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Resources::DefaultAssetDir() {
    if (const char* env = std::getenv("DARTS_ASSETS"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder: /a/b/bin/app tries /a/b/bin, /a/b and /a, but not
        // the root. Requiring VersionInfo.json passes over an unrelated folder named assets.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets", ec) && fs::exists(dir / "assets" / "VersionInfo.json", ec))
                return (dir / "assets").string();
        }
    }
    return DARTS_DEFAULT_ASSET_DIR;
}

}  // namespace Engine
