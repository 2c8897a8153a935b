#pragma once
// Sprite atlases: one RGBA8 PNG (straight alpha) and a JSON list of named
// pixel rectangles, origin top-left, each with an optional nine-slice border
// [left, top, right, bottom] and pivot:
//   {"width": W, "height": H, "sprites": {"icon_cash": {"x": 0, "y": 0, "w": 64, "h": 64}, ...}}
// The image is registered as the texture "atlas:<name>". Sprites are looked
// up by name across every loaded atlas (rich-text sprite tags do that).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace Engine::Ui {

struct Sprite {
    std::string texture;            // texture registry name
    glm::vec4 uv{0, 0, 1, 1};       // u0, v0, u1, v1 with v up (bottom-left to top-right)
    glm::vec2 size{0};              // pixels
    glm::vec4 border{0};            // left, top, right, bottom, pixels
    glm::vec2 pivot{0.5f};
    bool HasBorder() const { return border != glm::vec4(0); }
};

class SpriteAtlas {
public:
    // Reads <dir>/<name>.json and <dir>/<name>.png. Null with a logged error
    // naming the file and the fault when either is missing or malformed.
    static std::unique_ptr<SpriteAtlas> Load(const std::string& dir, const std::string& name);
    // Parses the JSON text for an image registered as `texture`; errors as above, `error` says why.
    static std::unique_ptr<SpriteAtlas> Parse(std::string_view json, const std::string& texture, std::string& error);

    const std::string& TextureName() const { return texture_; }
    const Sprite* Find(std::string_view sprite) const;
    const std::map<std::string, Sprite, std::less<>>& Sprites() const { return sprites_; }

private:
    std::string texture_;
    std::map<std::string, Sprite, std::less<>> sprites_;
};

// The atlases the game has loaded, by atlas name ("icons", "flags"). Returned
// pointers stay valid until Clear() or until that atlas is loaded again;
// widgets copy the sprites they show. Main thread only.
class SpriteAtlases {
public:
    // Loads and keeps the atlas; false (and a logged error) when it cannot be read.
    static bool Load(const std::string& dir, const std::string& name);
    static void Add(const std::string& name, std::unique_ptr<SpriteAtlas> atlas);
    static const SpriteAtlas* Get(std::string_view name);
    // The sprite of that name in any loaded atlas; null when none has it.
    static const Sprite* FindSprite(std::string_view sprite);
    static void Clear();
};

}  // namespace Engine::Ui
