#pragma once
// Turns a font file into glyph metrics and coverage bitmaps (FreeType, in the window
// and headless alike). Engine::Font packs the bitmaps into its atlas.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// Metrics in pixels at the face's size; y up from the baseline.
struct GlyphMetrics {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int advance = 0;
};

// Coverage of one glyph's cell, 0..255, `width` x `height`, rows top first.
struct GlyphBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

// One typeface at one pixel size. Main thread only.
class FontFace {
public:
    virtual ~FontFace() = default;
    virtual int Ascent() const = 0;   // pixels above the baseline
    virtual int Descent() const = 0;  // pixels, negative below the baseline
    virtual int LineSkip() const = 0;  // pixels from one baseline to the next
    // Nullopt when the face has no such glyph.
    virtual std::optional<GlyphMetrics> Metrics(char32_t codePoint) const = 0;
    // The glyph's cell as the face renders it (the full line height, pen at x 0 unless
    // the glyph reaches left of it); nullopt when it cannot be rendered.
    virtual std::optional<GlyphBitmap> Render(char32_t codePoint) const = 0;
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // The face in the file at `path` at `pixelSize` pixels; null with `error` set when it cannot be read.
    virtual std::unique_ptr<FontFace> Open(const std::string& path, int pixelSize, std::string* error) = 0;
};

// No text at all: every face fails to open (headless runs without fonts).
class NullFontRasterizer : public FontRasterizer {
public:
    std::unique_ptr<FontFace> Open(const std::string&, int, std::string* error) override {
        if (error) *error = "no font rasterizer on this platform";
        return nullptr;
    }
};

}  // namespace Engine
