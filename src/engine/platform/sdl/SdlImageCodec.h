#pragma once
// PNG and JPEG files through SDL_image. Needs no display.
#include "engine/platform/ImageCodec.h"

namespace Engine::Sdl {

class SdlImageCodec : public ImageCodec {
public:
    bool Decode(const std::string& path, Texture& out, std::string* error) override;
    bool WritePng(const Texture& image, const std::string& path, std::string* error) override;
};

}  // namespace Engine::Sdl
