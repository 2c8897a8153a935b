/*
 * Turns an atlas description in JSON plus its PNG into named sprites that can be drawn, and keeps
 * the finished atlases in one process-wide map. A load runs from SpriteAtlases::Load through
 * SpriteAtlas::Load to Parse, then decodes the image, registers it as a texture and stores the
 * atlas. Sprites refer to that texture by name, so the name given to Parse and the one registered
 * have to match. A failure at any step gives null and leaves the map as it was.
 */
#include "engine/ui/SpriteAtlas.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/ImageCodec.h"
#include "engine/render/Texture.h"

namespace Engine::Ui {

namespace {
// Built on first use, so it is ready even when called during static initialisation. The
// std::less<> comparator allows a lookup by string_view without building a string.
std::map<std::string, std::unique_ptr<SpriteAtlas>, std::less<>>& Loaded() {
    static std::map<std::string, std::unique_ptr<SpriteAtlas>, std::less<>> atlases;
    return atlases;
}

// Takes an array of exactly n numbers, whole or fractional. Values are written as they are read,
// so out may be half filled on false; Parse then drops the sprite.
bool ReadNumbers(const nlohmann::json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

std::unique_ptr<SpriteAtlas> SpriteAtlas::Parse(std::string_view text, const std::string& texture,
                                                std::string& error) {
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, tested
    // below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    // contains() has to come before each [], because reading a missing key of a const json object
    // is undefined behaviour. A value written as 64.0 is not an integer and is refused.
    if (!j.contains("width") || !j["width"].is_number_integer() || !j.contains("height") ||
        !j["height"].is_number_integer() || !j.contains("sprites") || !j["sprites"].is_object()) {
        error = "needs integer \"width\", \"height\" and an object \"sprites\"";
        return nullptr;
    }
    const int w = j["width"].get<int>(), h = j["height"].get<int>();
    if (w <= 0 || h <= 0) {
        error = "width and height must be positive";
        return nullptr;
    }
    auto atlas = std::make_unique<SpriteAtlas>();
    atlas->texture_ = texture;
    // One bad sprite rejects the whole atlas, and the error names it.
    for (const auto& [name, s] : j["sprites"].items()) {
        int r[4];
        const char* keys[4] = {"x", "y", "w", "h"};
        for (int k = 0; k < 4; ++k) {
            if (!s.is_object() || !s.contains(keys[k]) || !s[keys[k]].is_number_integer()) {
                error = "sprite \"" + name + "\" needs integer x, y, w, h";
                return nullptr;
            }
            r[k] = s[keys[k]].get<int>();
        }
        // A rectangle may touch the edges: in an atlas 128 wide, x 64 with w 64 passes and x 65
        // with w 64 does not.
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > w || r[1] + r[3] > h) {
            error = "sprite \"" + name + "\" lies outside the atlas";
            return nullptr;
        }
        // In a 128x128 atlas the rectangle x 0, y 0, w 64, h 64 gets uv (0, 0.5, 0.5, 1), the
        // upper left quarter with v counted upwards.
        Sprite sp;
        sp.texture = texture;
        sp.size = {static_cast<float>(r[2]), static_cast<float>(r[3])};
        // Atlas rows count from the top; texture v from the bottom.
        sp.uv = {static_cast<float>(r[0]) / w, 1.0f - static_cast<float>(r[1] + r[3]) / h,
                 static_cast<float>(r[0] + r[2]) / w, 1.0f - static_cast<float>(r[1]) / h};
        // Border and pivot are optional: without them the sprite keeps a zero border and a centred
        // pivot. The numbers go straight into the vector's consecutive floats, starting at x.
        if (s.contains("border") && !ReadNumbers(s["border"], &sp.border.x, 4)) {
            error = "sprite \"" + name + "\" border must be [left, top, right, bottom]";
            return nullptr;
        }
        if (s.contains("pivot") && !ReadNumbers(s["pivot"], &sp.pivot.x, 2)) {
            error = "sprite \"" + name + "\" pivot must be [x, y]";
            return nullptr;
        }
        atlas->sprites_.emplace(name, std::move(sp));
    }
    return atlas;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& dir, const std::string& name) {
    const std::string jsonPath = dir + "/" + name + ".json", pngPath = dir + "/" + name + ".png";
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        Log::Error("SPRITE ATLAS MISSING: " + jsonPath);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto atlas = Parse(text.str(), "atlas:" + name, error);
    if (!atlas) {
        Log::Error("SPRITE ATLAS INVALID: " + jsonPath + " (" + error + ")");
        return nullptr;
    }
    Runtime* runtime = Runtime::TryCurrent();
    auto image = std::make_shared<Texture>();
    // Stands as the reason when there is no runtime, since the test below then stops before Decode
    // could set another.
    std::string decodeError = "no runtime to decode it";
    if (!runtime || !runtime->Images().Decode(pngPath, *image, &decodeError)) {
        Log::Error("TEXTURE LOAD FAILED: " + pngPath + " (" + decodeError + ")");
        return nullptr;
    }
    image->mipmaps = false;  // mip levels would bleed neighbouring sprites into each other
    // Registered last, so an atlas that failed to parse or decode leaves no texture behind.
    Textures::Register(atlas->texture_, std::move(image));
    return atlas;
}

// The pointer leads into the atlas's own map and is good for as long as the atlas lives.
const Sprite* SpriteAtlas::Find(std::string_view sprite) const {
    auto it = sprites_.find(sprite);
    return it == sprites_.end() ? nullptr : &it->second;
}

bool SpriteAtlases::Load(const std::string& dir, const std::string& name) {
    auto atlas = SpriteAtlas::Load(dir, name);
    // A failed reload returns before Add, so an atlas already held under this name stays.
    if (!atlas) return false;
    Add(name, std::move(atlas));
    return true;
}

void SpriteAtlases::Add(const std::string& name, std::unique_ptr<SpriteAtlas> atlas) {
    // Destroys an earlier atlas of the same name, and its sprites with it. The atlas must not be
    // null, because FindSprite dereferences each entry.
    Loaded()[name] = std::move(atlas);
}

const SpriteAtlas* SpriteAtlases::Get(std::string_view name) {
    auto it = Loaded().find(name);
    return it == Loaded().end() ? nullptr : it->second.get();
}

// Goes through the atlases in order of their names, so a sprite found in both "flags" and "icons"
// comes from "flags".
const Sprite* SpriteAtlases::FindSprite(std::string_view sprite) {
    for (const auto& [name, atlas] : Loaded())
        if (const Sprite* s = atlas->Find(sprite)) return s;
    return nullptr;
}

void SpriteAtlases::Clear() { Loaded().clear(); }

}  // namespace Engine::Ui
