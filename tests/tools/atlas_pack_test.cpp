// The atlases the build packs: every rectangle lies inside its picture and
// apart from the others, and what the game names is there. Icons are white
// shapes whose alpha carries the drawing, so a widget can tint them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/PngImageCodec.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace {

struct Rect {
    int x, y, w, h;
};

struct Color {
    std::uint8_t r, g, b, a;
};

struct Atlas {
    int width = 0, height = 0;
    std::map<std::string, Rect> sprites;
    std::unique_ptr<Engine::Texture> image;

    explicit Atlas(const std::string& name) {
        const std::string base = Engine::Resources::DefaultAssetDir() + "/atlases/" + name;
        std::ifstream in(base + ".json");
        std::stringstream ss;
        ss << in.rdbuf();
        const auto doc = nlohmann::json::parse(ss.str());
        width = doc.at("width");
        height = doc.at("height");
        for (const auto& [n, r] : doc.at("sprites").items()) sprites[n] = {r.at("x"), r.at("y"), r.at("w"), r.at("h")};
        auto decoded = std::make_unique<Engine::Texture>();
        if (Engine::PngImageCodec().Decode(base + ".png", *decoded, nullptr)) image = std::move(decoded);
    }
    // x, y as the sprite table counts them: from the top left.
    Color At(int x, int y) const {
        const std::uint8_t* p = image->At(x, image->height - 1 - y);
        return {p[0], p[1], p[2], p[3]};
    }
};

void ExpectSoundLayout(const Atlas& atlas) {
    ASSERT_TRUE(atlas.image);
    EXPECT_EQ(atlas.image->width, atlas.width);
    EXPECT_EQ(atlas.image->height, atlas.height);
    std::map<std::tuple<int, int>, std::string> seen;  // aliases share one rectangle
    for (const auto& [name, r] : atlas.sprites) {
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= atlas.width && r.y + r.h <= atlas.height)
            << name;
        seen.emplace(std::tuple{r.x, r.y}, name);
    }
    for (const auto& [ka, a] : seen)
        for (const auto& [kb, b] : seen) {
            if (a >= b) continue;
            const Rect& p = atlas.sprites.at(a);
            const Rect& q = atlas.sprites.at(b);
            EXPECT_TRUE(p.x + p.w < q.x || q.x + q.w < p.x || p.y + p.h < q.y || q.y + q.h < p.y)
                << a << " touches " << b;
        }
}

TEST(AtlasPack, IconsAreWhiteShapesWithEveryNamedIcon) {
    Atlas icons("icons");
    ExpectSoundLayout(icons);
    for (const char* name : {"icon_cash", "icon_xp", "icon_league", "icon_trophy", "icon_settings", "icon_close",
                             "icon_home", "icon_play", "icon_shop", "icon_share", "icon_back", "icon_info",
                             "icon_lock", "icon_check", "icon_undo", "icon_sound", "icon_music", "icon_vibration",
                             "icon_flag", "xp_star", "medal_2nd"}) {
        ASSERT_TRUE(icons.sprites.count(name)) << name;
        const Rect r = icons.sprites.at(name);
        int drawn = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const Color c = icons.At(x, y);
                if (c.a == 0) continue;
                ++drawn;
                // Straight alpha: even the soft edge keeps full white.
                ASSERT_TRUE(c.r == 255 && c.g == 255 && c.b == 255) << name << " at " << x << "," << y;
            }
        EXPECT_GT(drawn, r.w * r.h / 20) << name;
        EXPECT_LT(drawn, r.w * r.h * 3 / 4) << name;  // a line drawing, not a filled block
    }
    EXPECT_EQ(icons.sprites.at("xp_star").x, icons.sprites.at("icon_xp").x);
}

TEST(AtlasPack, FlagsHoldCountriesByUpperCaseCodeAndUnknown) {
    Atlas flags("flags");
    ExpectSoundLayout(flags);
    ASSERT_TRUE(flags.sprites.count("UNKNOWN"));
    for (const char* code : {"DE", "US", "GB", "FR", "AT", "CH", "JP", "BR"}) EXPECT_TRUE(flags.sprites.count(code)) << code;
    for (const auto& [name, r] : flags.sprites) {
        if (name == "UNKNOWN") continue;
        EXPECT_TRUE(name.size() == 2 && std::isupper(static_cast<unsigned char>(name[0])) &&
                    std::isupper(static_cast<unsigned char>(name[1])))
            << name;
    }
    // The gap around a flag repeats its edge, so a filtered flag keeps a crisp border.
    const Rect de = flags.sprites.at("DE");
    const Color inside = flags.At(de.x, de.y), outside = flags.At(de.x - 1, de.y - 1);
    EXPECT_EQ(std::tie(inside.r, inside.g, inside.b, inside.a), std::tie(outside.r, outside.g, outside.b, outside.a));
}

}  // namespace
