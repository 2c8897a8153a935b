// Glyphs are rasterised when text first asks for them or when the printable set is
// prepared; text made of prepared glyphs leaves the atlas (and its upload) alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "engine/platform/FontRasterizer.h"
#include "engine/render/Font.h"

namespace {

// Every glyph an 8 x 10 box; counts what it is asked to render.
class CountingFace : public Engine::FontFace {
public:
    explicit CountingFace(int& renders) : renders_(renders) {}
    int Ascent() const override { return 8; }
    int Descent() const override { return -2; }
    int LineSkip() const override { return 12; }
    std::optional<Engine::GlyphMetrics> Metrics(char32_t) const override { return Engine::GlyphMetrics{0, 8, 0, 8, 9}; }
    std::optional<Engine::GlyphBitmap> Render(char32_t) const override {
        ++renders_;
        return Engine::GlyphBitmap{8, 10, std::vector<std::uint8_t>(80, 255)};
    }

private:
    int& renders_;
};

class CountingRasterizer : public Engine::FontRasterizer {
public:
    std::unique_ptr<Engine::FontFace> Open(const std::string&, int, std::string*) override {
        return std::make_unique<CountingFace>(renders);
    }
    int renders = 0;
};

TEST(Font, GlyphsAreRasterisedOnFirstUseOrWhenPrepared) {
    CountingRasterizer rasterizer;
    auto font = Engine::Font::Load("test", "unused.ttf", 10, rasterizer);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(rasterizer.renders, 0);
    const std::uint64_t loaded = font->Atlas()->version;

    std::vector<Engine::TextQuad> quads;
    font->Layout("DARTS", quads);
    EXPECT_EQ(rasterizer.renders, 5);
    EXPECT_GT(font->Atlas()->version, loaded);

    font->AddPrintableAscii();
    const int prepared = rasterizer.renders;
    EXPECT_EQ(prepared, 94);  // '!' to '~'; the space has no bitmap
    const std::uint64_t version = font->Atlas()->version;
    quads.clear();
    EXPECT_GT(font->Layout("Tap to start: 1,234!", quads), 0);
    EXPECT_EQ(rasterizer.renders, prepared);
    EXPECT_EQ(font->Atlas()->version, version);
}

TEST(Fonts, APreparedFaceComesWithItsPrintableGlyphsWhenItLoads) {
    // The faces are looked up by file name; the counting rasterizer never reads the files.
    const auto dir = std::filesystem::temp_directory_path() / ("darts-font-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* file : {"BebasNeue-Regular.otf", "Roboto-Regular.ttf"}) std::ofstream(dir / file) << "box";
    ::setenv("DARTS_FONT_DIR", dir.c_str(), 1);
    CountingRasterizer rasterizer;
    Engine::Fonts fonts(rasterizer);
    fonts.Prepare("text");
    EXPECT_EQ(rasterizer.renders, 0);  // nothing loads before it is asked for
    EXPECT_NE(fonts.Get("display"), nullptr);
    EXPECT_EQ(rasterizer.renders, 0);  // not prepared: its glyphs come with its text
    EXPECT_NE(fonts.Get("text"), nullptr);
    EXPECT_EQ(rasterizer.renders, 94);
    ::unsetenv("DARTS_FONT_DIR");
    std::filesystem::remove_all(dir);
}

}  // namespace
