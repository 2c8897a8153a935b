/*
 * Loads a font file at a pixel size and turns single characters into rounded pixel metrics and
 * 8-bit coverage cells. The library handle is made once in the constructor, and a successful Open
 * hands its new FT_Face to a FreeTypeFace, which frees it. Metrics and Render both go through
 * Load, which fills the face's one glyph slot, so a later call overwrites what an earlier one
 * loaded. FT_Done_FreeType also releases the library's faces, so a face destroyed after its
 * rasterizer would be freed twice.
 */
#include "engine/platform/FreeTypeFontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace Engine {

namespace {

// 26.6 fixed point to whole pixels, as SDL_ttf rounds them.
int Floor(FT_Pos v) { return static_cast<int>((v & -64) / 64); }
// Rounds towards positive infinity, also below zero: 65 (just over one pixel) gives 2, while -65
// gives -1, where Floor gives -2.
int Ceil(FT_Pos v) { return static_cast<int>(((v + 63) & -64) / 64); }

class FreeTypeFace : public FontFace {
public:
    explicit FreeTypeFace(FT_Face face) : face_(face) {
        const FT_Fixed scale = face_->size->metrics.y_scale;
        ascent_ = Ceil(FT_MulFix(face_->ascender, scale));
        // The descender is normally negative, so Ceil moves it towards the baseline: -4.3 pixels
        // becomes -4, and with an ascent of 15 the height is 19.
        descent_ = Ceil(FT_MulFix(face_->descender, scale));
        height_ = ascent_ - descent_;
        lineSkip_ = Ceil(FT_MulFix(face_->height, scale));
    }
    ~FreeTypeFace() override { FT_Done_Face(face_); }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    int Ascent() const override { return ascent_; }
    int Descent() const override { return descent_; }
    int LineSkip() const override { return lineSkip_; }

    std::optional<GlyphMetrics> Metrics(char32_t c) const override {
        if (!Load(c)) return std::nullopt;
        const FT_Glyph_Metrics& m = face_->glyph->metrics;
        GlyphMetrics g;
        g.minX = Floor(m.horiBearingX);
        g.maxX = g.minX + Ceil(m.width);
        g.maxY = Floor(m.horiBearingY);
        g.minY = g.maxY - Ceil(m.height);
        g.advance = Ceil(m.horiAdvance);
        return g;
    }

    std::optional<GlyphBitmap> Render(char32_t c) const override {
        const auto metrics = Metrics(c);
        // Metrics has to run first: it loads the outline into the slot that FT_Render_Glyph then
        // turns into a bitmap.
        if (!metrics || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
        const FT_Bitmap& bm = face_->glyph->bitmap;
        // The cell spans the line's full height with the baseline at the ascent,
        // from the pen (or the glyph's left edge when it reaches left of the pen).
        const int left = std::min(0, metrics->minX);
        GlyphBitmap out;
        // With minX -2, maxX 9 and advance 8, left is -2 and the cell is 11 wide. The minimum of 1
        // keeps a glyph without ink or advance from giving an empty cell.
        out.width = std::max(1, std::max(metrics->maxX, metrics->advance) - left);
        out.height = std::max(1, height_);
        out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
        // Bitmap offsets count from the pen and up from the baseline; these become cell columns
        // and rows from the top. An ascent of 15 and a bitmap_top of 11 start the ink at row 4.
        const int x0 = face_->glyph->bitmap_left - left;
        const int y0 = ascent_ - face_->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int y = y0 + static_cast<int>(row);
            // Ink beyond the line height is cut off here, as it would otherwise be written outside
            // the coverage buffer.
            if (y < 0 || y >= out.height) continue;
            // Rows are stepped by pitch, not width, because FreeType may pad them.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = x0 + static_cast<int>(col);
                if (x < 0 || x >= out.width) continue;
                out.coverage[static_cast<std::size_t>(y) * out.width + x] = src[col];
            }
        }
        return out;
    }

private:
    // Glyph index 0 means the face has no mapping for the character, so it counts as a failure
    // instead of loading the face's placeholder glyph.
    bool Load(char32_t c) const {
        const FT_UInt index = FT_Get_Char_Index(face_, c);
        return index != 0 && FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) == 0;
    }

    FT_Face face_;
    int ascent_ = 0, descent_ = 0, height_ = 0, lineSkip_ = 0;
};

}  // namespace

FreeTypeFontRasterizer::FreeTypeFontRasterizer() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

FreeTypeFontRasterizer::~FreeTypeFontRasterizer() {
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::unique_ptr<FontFace> FreeTypeFontRasterizer::Open(const std::string& path, int pixelSize, std::string* error) {
    auto fail = [&](const char* why) -> std::unique_ptr<FontFace> {
        if (error) *error = why;
        return nullptr;
    };
    if (!library_) return fail("FreeType did not start");
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face) != 0) return fail("not a font file");
    // Pixel size as a point size at 72 dpi, the way SDL_ttf sizes faces.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 72, 72) != 0) {
        // No FreeTypeFace owns the handle yet, so this path has to release it itself.
        FT_Done_Face(face);
        return fail("the face cannot be scaled");
    }
    return std::make_unique<FreeTypeFace>(face);
}

}  // namespace Engine
