// The CPU mip levels: GL's level sizes, every source texel counted once, each
// channel averaged on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/MipChain.h"

using Engine::HalfSize;

namespace {

// An image whose texels all have the grey value and alpha given, row by row.
std::vector<std::uint8_t> Grey(const std::vector<int>& values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    return out;
}

struct Case {
    const char* name;
    int width, height;
    std::vector<int> source;  // grey values, bottom row first
    int outWidth, outHeight;
    std::vector<int> expected;
};

TEST(MipChain, HalfSizeAveragesWhatEachTexelCovers) {
    const Case cases[] = {
        {"even: 2x2 blocks", 4, 2, {0, 100, 10, 10, 200, 100, 30, 30}, 2, 1, {100, 20}},
        {"odd width: the last column joins the last block", 5, 1, {10, 20, 30, 60, 90}, 2, 1, {15, 60}},
        {"odd both: 3x3 into one texel", 3, 3, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 1, 1, {10}},
        {"a column stays a column", 1, 4, {0, 2, 100, 200}, 1, 2, {1, 150}},
        {"1x1 is the last level", 1, 1, {77}, 1, 1, {77}},
        {"rounds to nearest", 2, 1, {0, 1}, 1, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto src = Grey(c.source);
        const Engine::MipLevel level = HalfSize(src.data(), c.width, c.height);
        EXPECT_EQ(level.width, c.outWidth);
        EXPECT_EQ(level.height, c.outHeight);
        EXPECT_EQ(level.pixels, Grey(c.expected));
        // An alpha mask (a font's atlas) halves the same, one byte a texel.
        const std::vector<std::uint8_t> mask(c.source.begin(), c.source.end());
        const Engine::MipLevel alpha = HalfSize(mask.data(), c.width, c.height, 1);
        EXPECT_EQ(alpha.width, c.outWidth);
        EXPECT_EQ(alpha.height, c.outHeight);
        EXPECT_EQ(alpha.pixels, std::vector<std::uint8_t>(c.expected.begin(), c.expected.end()));
    }
}

TEST(MipChain, ChannelsAreAveragedApartAsStraightAlpha) {
    // Clear white beside opaque black: colour and coverage each halve, nothing is premultiplied.
    const std::vector<std::uint8_t> src{255, 255, 255, 0, 0, 0, 0, 255};
    EXPECT_EQ(HalfSize(src.data(), 2, 1).pixels, (std::vector<std::uint8_t>{128, 128, 128, 128}));
}

}  // namespace
