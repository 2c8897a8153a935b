/*
 * Converts between PNG files and RGBA8 textures with libpng's simplified API. Both directions pass
 * a negative row stride, which flips between PNG's top-first rows and the texture's bottom-first
 * ones without a separate pass. Failures return false and pass on libpng's own message.
 */
#include "engine/platform/PngImageCodec.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "engine/render/Texture.h"

namespace Engine {

bool PngImageCodec::Decode(const std::string& path, Texture& out, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rows(PNG_IMAGE_SIZE(image));
    // A negative stride stores the top row last: textures keep rows bottom to top.
    const int stride = -static_cast<int>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, rows.data(), stride, nullptr)) {
        if (error) *error = image.message;
        png_image_free(&image);
        return false;
    }
    // The texture is touched only after the whole image has been decoded, so a failed read leaves
    // it as it was. Resize must come before the copy, which relies on the pixel storage it sets
    // up.
    out.Resize(static_cast<int>(image.width), static_cast<int>(image.height));
    std::memcpy(out.pixels.data(), rows.data(), rows.size());
    return true;
}

bool PngImageCodec::WritePng(const Texture& t, const std::string& path, std::string* error) {
    std::vector<png_byte> opaque(t.pixels.begin(), t.pixels.end());
    // Alpha is byte 3 of each four-byte pixel; it is overwritten in the copy, leaving the caller's
    // texture unchanged.
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(t.width);
    image.height = static_cast<png_uint_32>(t.height);
    image.format = PNG_FORMAT_RGBA;
    const int stride = -t.width * 4;  // rows bottom to top, as textures keep them
    if (!png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), stride, nullptr)) {
        if (error) *error = image.message;
        return false;
    }
    return true;
}

}  // namespace Engine
