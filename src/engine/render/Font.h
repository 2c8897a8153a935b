#pragma once
// Glyphs of one typeface rasterised once into a texture atlas (an alpha mask
// of their coverage, drawn as white). Glyphs are added on first use and never move, so text
// laid out earlier stays valid. Works without a display or GPU.
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace Engine {

class FontFace;
class FontRasterizer;

struct TextQuad {
    glm::vec2 p0, p1;    // in font pixels: x from the pen start, y up from the baseline
    glm::vec2 uv0, uv1;  // atlas coordinates of p0 and p1
};

class Font {
public:
    // Rasterises through `rasterizer`, which only has to live during the call.
    // Null (with a logged error) when the file cannot be opened. No glyph is
    // rasterised yet: the first text asks only for its own.
    static std::unique_ptr<Font> Load(const std::string& name, const std::string& path, int pixelSize,
                                      FontRasterizer& rasterizer);
    ~Font();

    const std::string& Name() const { return name_; }
    // Name under which the atlas is registered with Textures ("font:display").
    const std::string& TextureName() const { return textureName_; }
    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }
    float PixelSize() const { return static_cast<float>(pixelSize_); }
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }  // negative, below the baseline
    // Height of capital letters, for centring numbers and labels on a point.
    float CapHeight() const { return capHeight_; }
    float LineHeight() const { return lineHeight_; }

    // Rasterises every printable ASCII glyph not there yet, so that later text rarely
    // changes the atlas (each change uploads it again).
    void AddPrintableAscii();

    // Quads of one line of UTF-8 text starting at the pen position 0; returns its advance width.
    float Layout(std::string_view utf8, std::vector<TextQuad>& out);
    float Measure(std::string_view utf8);

private:
    struct Glyph {
        bool present = false;
        int w = 0, h = 0;
        glm::vec2 uv0{0}, uv1{0};
        float advance = 0;
        float offsetX = 0;
    };
    Font() = default;
    const Glyph& GetGlyph(char32_t c);

    std::string name_, textureName_;
    std::unique_ptr<FontFace> face_;
    int pixelSize_ = 0;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0, capHeight_ = 0;
    std::shared_ptr<Texture> atlas_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// The game's typefaces by role: "display" (Bebas Neue), "text" (Roboto),
// "text-bold" (Roboto Bold). Looked up in $DARTS_FONT_DIR first, then in the
// system font folders. One per runtime (Runtime::GetFonts); main thread only.
class Fonts {
public:
    // `rasterizer` is borrowed and must outlive this object (the runtime owns both).
    explicit Fonts(FontRasterizer& rasterizer);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Loaded on first use; null (logged once) when the face is missing or cannot be read.
    // The font lives as long as this object.
    Font* Get(const std::string& name);
    // The face's printable ASCII glyphs (AddPrintableAscii) now when it is loaded, else as
    // soon as it loads: the atlas is then uploaded once, not again for every new letter.
    // For a moment when nobody waits for a frame; loads nothing by itself.
    void Prepare(const std::string& name);

private:
    FontRasterizer& rasterizer_;
    std::map<std::string, std::unique_ptr<Font>> loaded_;
    std::set<std::string> prepared_;
};

// Splits UTF-8 into code points; bad bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace Engine
