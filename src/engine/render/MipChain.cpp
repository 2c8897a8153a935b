/*
 * Halves an image by averaging blocks of source texels. Even sizes take a fast path over 2x2
 * blocks; otherwise Span tells HalfSize which source rows and columns each result texel averages.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace Engine {

namespace {

// Source texels [first, last) that destination texel `i` of `to` covers out of `from`.
void Span(int i, int from, int to, int& first, int& last) {
    // Neighbouring spans share their boundary, so none overlap and none leave a gap: 5 texels into
    // 2 gives [0, 2) and [2, 5). The product is taken in 64 bits so that large sizes cannot
    // overflow int.
    first = static_cast<int>(static_cast<long long>(i) * from / to);
    last = std::max(first + 1, static_cast<int>(static_cast<long long>(i + 1) * from / to));
}

}  // namespace

MipLevel HalfSize(const std::uint8_t* texels, int width, int height, int channels) {
    const int n = std::clamp(channels, 1, 4);  // 1 to 4 bytes a texel
    MipLevel out;
    out.width = std::max(1, width / 2);
    out.height = std::max(1, height / 2);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * n);
    const std::size_t stride = static_cast<std::size_t>(width) * n;
    std::uint8_t* dst = out.pixels.data();
    // A side of 1 is odd, so it goes to the general path below, where its span is [0, 1).
    if (width % 2 == 0 && height % 2 == 0) {
        // Every texel is one 2x2 block: the common case (atlases), kept to plain adds.
        for (int y = 0; y < out.height; ++y) {
            const std::uint8_t* a = texels + static_cast<std::size_t>(2 * y) * stride;
            const std::uint8_t* b = a + stride;
            // The + 2 rounds to nearest: 1, 2, 2, 2 sums to 7, and (7 + 2) >> 2 is 2.
            for (int x = 0; x < out.width; ++x, a += 2 * n, b += 2 * n)
                for (int c = 0; c < n; ++c)
                    *dst++ = static_cast<std::uint8_t>((a[c] + a[c + n] + b[c] + b[c + n] + 2) >> 2);
        }
        return out;
    }
    for (int y = 0; y < out.height; ++y) {
        int y0 = 0, y1 = 0;
        Span(y, height, out.height, y0, y1);
        for (int x = 0; x < out.width; ++x) {
            int x0 = 0, x1 = 0;
            Span(x, width, out.width, x0, x1);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = texels + sy * stride + static_cast<std::size_t>(x0) * n;
                for (int sx = x0; sx < x1; ++sx, p += n)
                    for (int c = 0; c < n; ++c) sum[c] += p[c];
            }
            // Varies per texel: 5x5 into 2x2 averages 4, 6, 6 and 9 texels. Adding half of it
            // before dividing rounds to nearest.
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            for (int c = 0; c < n; ++c) *dst++ = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

}  // namespace Engine
