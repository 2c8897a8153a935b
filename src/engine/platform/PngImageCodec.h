#pragma once
// PNG files through libpng, for every platform: the images the game reads are its own PNGs
// (sprite atlases), and the screenshots it writes are PNGs too. Needs no display and no SDL.
#include "engine/platform/ImageCodec.h"

namespace Engine {

class PngImageCodec : public ImageCodec {
public:
    bool Decode(const std::string& path, Texture& out, std::string* error) override;
    bool WritePng(const Texture& image, const std::string& path, std::string* error) override;
};

}  // namespace Engine
