#pragma once
// The smaller levels of a mipmapped texture, made on the CPU. Software GL
// (Mesa's llvmpipe) builds mipmaps by compiling a blit program on first use,
// which costs a tenth of a second; halving an atlas here costs a millisecond
// or two and looks the same on every driver.
#include <cstdint>
#include <vector>

namespace Engine {

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows bottom to top, as many channels as its source
};

// The next level of a `width` x `height` image of `channels` bytes a texel (4: RGBA8,
// 1: alpha only; sizes in texels, at least 1):
// max(1, width / 2) x max(1, height / 2), as GL sizes its levels. Every texel of the
// result is the rounded mean of the source texels it covers, each channel on its own
// (straight alpha, as glGenerateMipmap does); no source texel is left out, also
// for odd sizes.
MipLevel HalfSize(const std::uint8_t* texels, int width, int height, int channels = 4);

}  // namespace Engine
