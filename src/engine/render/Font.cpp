#include "engine/render/Font.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"

namespace Engine {

namespace {
constexpr int ATLAS_SIZE = 1024;
constexpr int PAD = 2;

bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("FONT SYSTEM INIT FAILED: ") + TTF_GetError());
        return false;
    }();
    return ok;
}
}  // namespace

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
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

std::unique_ptr<Font> Font::Load(const std::string& name, const std::string& path, int pixelSize) {
    if (!EnsureTtf()) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        Log::Error("FONT LOAD FAILED: " + path + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->name_ = name;
    font->textureName_ = "font:" + name;
    font->ttf_ = f;
    font->pixelSize_ = pixelSize;
    font->ascent_ = static_cast<float>(TTF_FontAscent(f));
    font->descent_ = static_cast<float>(TTF_FontDescent(f));
    font->lineHeight_ = static_cast<float>(TTF_FontLineSkip(f));
    int minx, maxx, miny, maxy, adv;
    font->capHeight_ = TTF_GlyphMetrics32(f, 'H', &minx, &maxx, &miny, &maxy, &adv) == 0
                           ? static_cast<float>(maxy)
                           : font->ascent_ * 0.7f;
    font->atlas_ = std::make_shared<Texture>();
    font->atlas_->Resize(ATLAS_SIZE, ATLAS_SIZE);
    for (std::size_t i = 0; i < font->atlas_->pixels.size(); i += 4) {
        font->atlas_->pixels[i] = font->atlas_->pixels[i + 1] = font->atlas_->pixels[i + 2] = 255;
    }
    Textures::Register(font->textureName_, font->atlas_);
    for (char32_t c = 32; c < 127; ++c) font->GetGlyph(c);
    return font;
}

Font::~Font() {
    if (ttf_ && TTF_WasInit()) TTF_CloseFont(static_cast<TTF_Font*>(ttf_));
}

const Font::Glyph& Font::GetGlyph(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    Glyph& g = glyphs_[c];
    auto* f = static_cast<TTF_Font*>(ttf_);
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphIsProvided32(f, c) == 0 || TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &adv) != 0) {
        if (c != U'?') g = GetGlyph(U'?');
        return g;
    }
    g.advance = static_cast<float>(adv);
    if (c == U' ') {
        g.present = true;
        return g;
    }
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return g;
    if (shelfX_ + rgba->w + PAD > ATLAS_SIZE) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + PAD;
        shelfHeight_ = 0;
    }
    if (shelfY_ + rgba->h + PAD > ATLAS_SIZE) {
        Log::Warning("FONT ATLAS FULL: " + name_);
        SDL_FreeSurface(rgba);
        return g;
    }
    // The atlas is stored bottom row first; glyph rows arrive top first.
    const int x0 = shelfX_ + PAD, yTop = ATLAS_SIZE - 1 - (shelfY_ + PAD);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::uint8_t* dst = atlas_->At(x0, yTop - y);
        for (int x = 0; x < rgba->w; ++x) dst[x * 4 + 3] = src[x * 4 + 3];
    }
    g.present = true;
    g.w = rgba->w;
    g.h = rgba->h;
    g.uv0 = {static_cast<float>(x0) / ATLAS_SIZE, static_cast<float>(yTop + 1 - rgba->h) / ATLAS_SIZE};
    g.uv1 = {static_cast<float>(x0 + rgba->w) / ATLAS_SIZE, static_cast<float>(yTop + 1) / ATLAS_SIZE};
    // The rendered cell starts at the pen unless the glyph reaches left of it.
    g.offsetX = minx < 0 ? static_cast<float>(minx) : 0.0f;
    shelfX_ += rgba->w + PAD;
    shelfHeight_ = std::max(shelfHeight_, rgba->h);
    SDL_FreeSurface(rgba);
    atlas_->Touch();
    return g;
}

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

Font* Fonts::Get(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Font>> loaded;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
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
            if (!std::filesystem::exists(path)) continue;
            auto font = Font::Load(name, path, face.size);
            Font* raw = font.get();
            loaded[name] = std::move(font);
            return raw;
        }
        Log::Error(std::string("FONT NOT FOUND: ") + face.file);
    }
    loaded[name] = nullptr;
    return nullptr;
}

}  // namespace Engine
