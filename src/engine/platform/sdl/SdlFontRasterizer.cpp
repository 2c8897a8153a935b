/*
 * Opens font files with SDL_ttf and turns single characters into metrics and coverage bitmaps.
 * SdlFontRasterizer::Open starts the library on first use, then wraps the font in a TtfFace, which
 * owns it until destroyed.
 */
#include "engine/platform/sdl/SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace Engine::Sdl {

namespace {

// The static's initialiser runs once, so a failed start is not tried again and later calls report
// the same message. A library that is already running is used as it is.
bool EnsureTtf(std::string* error) {
    static const std::string failure = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return std::string();
        return std::string("font system init failed: ") + TTF_GetError();
    }();
    if (!failure.empty() && error) *error = failure;
    return failure.empty();
}

class TtfFace : public FontFace {
public:
    explicit TtfFace(TTF_Font* font) : font_(font) {}
    ~TtfFace() override {
        // Once SDL_ttf has been shut down its fonts may no longer be closed, so a face that
        // outlives it skips the call.
        if (TTF_WasInit()) TTF_CloseFont(font_);
    }
    TtfFace(const TtfFace&) = delete;
    TtfFace& operator=(const TtfFace&) = delete;

    int Ascent() const override { return TTF_FontAscent(font_); }
    int Descent() const override { return TTF_FontDescent(font_); }
    int LineSkip() const override { return TTF_FontLineSkip(font_); }

    std::optional<GlyphMetrics> Metrics(char32_t c) const override {
        GlyphMetrics m;
        // Asked first, so that a character the font lacks gives nullopt instead of the metrics of
        // a placeholder glyph.
        if (TTF_GlyphIsProvided32(font_, c) == 0 ||
            TTF_GlyphMetrics32(font_, c, &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance) != 0)
            return std::nullopt;
        return m;
    }

    std::optional<GlyphBitmap> Render(char32_t c) const override {
        // Drawn in opaque white because just the alpha channel is kept; the colour does not
        // matter.
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, c, SDL_Color{255, 255, 255, 255});
        if (!s) return std::nullopt;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return std::nullopt;
        GlyphBitmap b;
        b.width = rgba->w;
        b.height = rgba->h;
        b.coverage.resize(static_cast<std::size_t>(b.width) * b.height);
        for (int y = 0; y < b.height; ++y) {
            // Rows are stepped by pitch, which may be larger than width * 4.
            const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            // RGBA32 means R, G, B, A in memory on any byte order, so alpha is the fourth byte:
            // for x = 2 it is byte 11.
            for (int x = 0; x < b.width; ++x) b.coverage[static_cast<std::size_t>(y) * b.width + x] = src[x * 4 + 3];
        }
        SDL_FreeSurface(rgba);
        return b;
    }

private:
    TTF_Font* font_;
};

}  // namespace

std::unique_ptr<FontFace> SdlFontRasterizer::Open(const std::string& path, int pixelSize, std::string* error) {
    if (!EnsureTtf(error)) return nullptr;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        if (error) *error = TTF_GetError();
        return nullptr;
    }
    return std::make_unique<TtfFace>(f);
}

}  // namespace Engine::Sdl
