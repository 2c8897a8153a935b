#pragma once
// The flag of a player's country for the rankings rows and the home view.
// Flags are sprites of the "flags" atlas named by upper-case ISO 3166 alpha-2
// codes, plus "UNKNOWN" for a country the atlas has no flag of.
// A scene singleton; main thread only.
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/Instance.h"

namespace Darts {

class FlagController : public Engine::Singleton<FlagController> {
public:
    static constexpr std::string_view ClassName = "FlagController";
    static constexpr const char* UNKNOWN = "UNKNOWN";

    // Name of the flag sprite of `countryCode` in the atlas `flags`: the code
    // upper-cased, or "UNKNOWN" for an empty code (quietly) or one without a
    // flag (with an error line).
    static std::string GetFlag(std::string_view countryCode);

    // The atlas the flags come from (an atlas resource under atlases/).
    std::string flags = "flags";
    bool Has(const std::string& sprite) const { return sprites.count(sprite) > 0; }

    // Sprite names of an atlas description; empty for text that is none.
    static std::unordered_set<std::string> SpriteNames(std::string_view atlasJson);

protected:
    void Init() override;

private:
    std::unordered_set<std::string> sprites;
};

}  // namespace Darts
