/*
 * Converts between image files and Texture pixels, four bytes each in R, G, B, A order. Both
 * directions go through an RGBA32 surface and reverse the rows. Failures return false and fill the
 * error text if the caller passed one.
 */
#include "engine/platform/sdl/SdlImageCodec.h"

#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/render/Texture.h"

namespace Engine::Sdl {

bool SdlImageCodec::Decode(const std::string& path, Texture& out, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Must come before the copy, which writes into the texture's storage. For a height of 4, image
    // row 0 lands in texture row 3.
    out.Resize(rgba->w, rgba->h);
    // Images are stored top row first; textures bottom row first.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.At(0, rgba->h - 1 - y), static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

bool SdlImageCodec::WritePng(const Texture& t, const std::string& path, std::string* error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, t.width, t.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    for (int y = 0; y < t.height; ++y) {
        auto* dst = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        // Rows are copied one by one, since the surface may pad them while the texture's are
        // packed.
        std::memcpy(dst, &t.pixels[(static_cast<std::size_t>(t.height - 1 - y) * t.width) * 4],
                    static_cast<std::size_t>(t.width) * 4);
        // The file is written fully opaque, so the texture's alpha is lost and does not come back
        // through Decode.
        for (int x = 0; x < t.width; ++x) dst[x * 4 + 3] = 255;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace Engine::Sdl
