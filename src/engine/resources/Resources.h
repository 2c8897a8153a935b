#pragma once
// The app's text resources (the localization table, version info, the build
// manifest, layouts), looked up by name in the asset folder.
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Resources {
public:
    explicit Resources(std::string assetDir = DefaultAssetDir()) : dir_(std::move(assetDir)) {}

    // The text of resource `name`: the file `name`, else `name` with .txt,
    // .json or .tsv. Nothing when there is no such resource.
    std::optional<std::string> LoadText(const std::string& name) const;
    std::optional<std::string> ResolvePath(const std::string& name) const;
    const std::string& Directory() const { return dir_; }

    // $DARTS_ASSETS, else the assets folder next to the executable, else the build's.
    static std::string DefaultAssetDir();

private:
    std::string dir_;
};

}  // namespace Engine
