/*
 * Rasterises glyphs on demand into one atlas per font and lays text out from them. Text is decoded
 * to code points, and GetGlyph returns the cached entry of each or renders and packs it, so even
 * measuring can change the atlas. Fonts keeps one Font per role name, loaded on first request, and
 * remembers failed loads too.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/FontRasterizer.h"

namespace Engine {

namespace {
constexpr int ATLAS_SIZE = 1024;
// Empty pixels kept between neighbouring glyphs, so that filtered sampling at the edge of one does
// not pick up the next.
constexpr int PAD = 2;
}  // namespace

// The lead byte gives n, the number of continuation bytes, each adding six bits: C3 A9 starts with
// cp = 3 and ends as 3 * 64 + 0x29 = U+00E9.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = -1;
        char32_t cp = 0;
        if (c < 0x80) n = 0, cp = c;
        else if ((c >> 5) == 6) n = 1, cp = c & 0x1F;
        else if ((c >> 4) == 14) n = 2, cp = c & 0x0F;
        else if ((c >> 3) == 30) n = 3, cp = c & 0x07;
        bool ok = n >= 0 && i + n < s.size();
        for (int k = 1; ok && k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding picks up again at the next valid lead byte. A
            // cut-off E2 82 at the end gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

std::unique_ptr<Font> Font::Load(const std::string& name, const std::string& path, int pixelSize,
                                 FontRasterizer& rasterizer) {
    std::string error;
    std::unique_ptr<FontFace> face = rasterizer.Open(path, pixelSize, &error);
    if (!face) {
        Log::Error("FONT LOAD FAILED: " + path + " (" + error + ")");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->name_ = name;
    font->textureName_ = "font:" + name;
    font->pixelSize_ = pixelSize;
    font->ascent_ = static_cast<float>(face->Ascent());
    font->descent_ = static_cast<float>(face->Descent());
    font->lineHeight_ = static_cast<float>(face->LineSkip());
    // The face is queried before it is moved into the font below. A face without an H gets an
    // estimate of 70% of the ascent.
    const auto h = face->Metrics('H');
    font->capHeight_ = h ? static_cast<float>(h->maxY) : font->ascent_ * 0.7f;
    font->face_ = std::move(face);
    font->atlas_ = std::make_shared<Texture>();
    font->atlas_->format = PixelFormat::Alpha8;
    font->atlas_->Resize(ATLAS_SIZE, ATLAS_SIZE);
    Textures::Register(font->textureName_, font->atlas_);
    return font;
}

void Font::AddPrintableAscii() {
    for (char32_t c = 32; c < 127; ++c) GetGlyph(c);
}

Font::~Font() = default;

const Font::Glyph& Font::GetGlyph(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    // The entry is created before anything can fail, so a missing glyph is looked up once and then
    // cached as it is. References into an unordered_map survive later insertions, which keeps g
    // valid during the nested call for '?'.
    Glyph& g = glyphs_[c];
    const auto metrics = face_->Metrics(c);
    if (!metrics) {
        if (c != U'?') g = GetGlyph(U'?');
        return g;
    }
    g.advance = static_cast<float>(metrics->advance);
    if (c == U' ') {
        g.present = true;
        return g;
    }
    const auto bitmap = face_->Render(c);
    // The advance is already set, so a glyph that cannot be rendered or does not fit leaves a gap
    // in the text instead of pulling later letters together.
    if (!bitmap) return g;
    // Glyphs are packed left to right on shelves. When the row is full a new shelf starts beyond
    // the tallest glyph of the current one.
    if (shelfX_ + bitmap->width + PAD > ATLAS_SIZE) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + PAD;
        shelfHeight_ = 0;
    }
    if (shelfY_ + bitmap->height + PAD > ATLAS_SIZE) {
        Log::Warning("FONT ATLAS FULL: " + name_);
        return g;
    }
    // The atlas is stored bottom row first; glyph rows arrive top first.
    const int x0 = shelfX_ + PAD, yTop = ATLAS_SIZE - 1 - (shelfY_ + PAD);
    for (int y = 0; y < bitmap->height; ++y) {
        const std::uint8_t* src = bitmap->coverage.data() + static_cast<std::size_t>(y) * bitmap->width;
        std::copy_n(src, bitmap->width, atlas_->At(x0, yTop - y));
    }
    g.present = true;
    g.w = bitmap->width;
    g.h = bitmap->height;
    // The first glyph has x0 = 2 and yTop = 1021. With a height of 100 it fills rows 1021 down to
    // 922, so v runs from 922/1024 to 1022/1024.
    g.uv0 = {static_cast<float>(x0) / ATLAS_SIZE, static_cast<float>(yTop + 1 - bitmap->height) / ATLAS_SIZE};
    g.uv1 = {static_cast<float>(x0 + bitmap->width) / ATLAS_SIZE, static_cast<float>(yTop + 1) / ATLAS_SIZE};
    // The rendered cell starts at the pen unless the glyph reaches left of it.
    g.offsetX = metrics->minX < 0 ? static_cast<float>(metrics->minX) : 0.0f;
    shelfX_ += bitmap->width + PAD;
    shelfHeight_ = std::max(shelfHeight_, bitmap->height);
    atlas_->Touch();
    return g;
}

// Quads are appended, so the caller clears `out` if it wants only this line. The returned width is
// the same sum of advances as Measure gives, without kerning.
float Font::Layout(std::string_view utf8, std::vector<TextQuad>& out) {
    float pen = 0;
    // The rendered cell spans the font's full height with the baseline at the ascent.
    for (char32_t c : DecodeUtf8(utf8)) {
        const Glyph& g = GetGlyph(c);
        if (g.w > 0) {
            const float top = ascent_, bottom = ascent_ - static_cast<float>(g.h);
            out.push_back({{pen + g.offsetX, bottom}, {pen + g.offsetX + g.w, top}, g.uv0, g.uv1});
        }
        pen += g.advance;
    }
    return pen;
}

float Font::Measure(std::string_view utf8) {
    float pen = 0;
    for (char32_t c : DecodeUtf8(utf8)) pen += GetGlyph(c).advance;
    return pen;
}

Fonts::Fonts(FontRasterizer& rasterizer) : rasterizer_(rasterizer) {}

Fonts::~Fonts() = default;

// The name is remembered even when the font is already loaded or unknown; Get checks the set when
// it loads a face.
void Fonts::Prepare(const std::string& name) {
    prepared_.insert(name);
    if (auto it = loaded_.find(name); it != loaded_.end() && it->second) it->second->AddPrintableAscii();
}

Font* Fonts::Get(const std::string& name) {
    // A stored null counts as an answer, so a font that failed is not searched for or logged
    // again.
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    struct Face {
        const char* role;
        const char* file;
        int size;
    };
    static const Face faces[] = {
        {"display", "BebasNeue-Regular.otf", 96},
        {"text", "Roboto-Regular.ttf", 48},
        {"text-bold", "Roboto-Bold.ttf", 48},
    };
    std::vector<std::string> dirs;
    if (const char* env = std::getenv("DARTS_FONT_DIR"); env && *env) dirs.emplace_back(env);
    dirs.emplace_back("/usr/share/fonts/opentype/bebas-neue");
    dirs.emplace_back("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
    dirs.emplace_back("/usr/share/fonts/truetype/roboto/hinted");
    for (const Face& face : faces) {
        if (name != face.role) continue;
        for (const auto& d : dirs) {
            const std::string path = d + "/" + face.file;
            // The first folder holding the file decides: if loading from it fails, the null is
            // stored and later folders are not tried.
            if (!std::filesystem::exists(path)) continue;
            auto font = Font::Load(name, path, face.size, rasterizer_);
            if (font && prepared_.count(name)) font->AddPrintableAscii();
            Font* raw = font.get();
            loaded_[name] = std::move(font);
            return raw;
        }
        Log::Error(std::string("FONT NOT FOUND: ") + face.file);
    }
    loaded_[name] = nullptr;
    return nullptr;
}

}  // namespace Engine
