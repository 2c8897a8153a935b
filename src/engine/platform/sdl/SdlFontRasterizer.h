#pragma once
// Font faces through SDL_ttf (FreeType inside). Needs no display.
#include "engine/platform/FontRasterizer.h"

namespace Engine::Sdl {

class SdlFontRasterizer : public FontRasterizer {
public:
    std::unique_ptr<FontFace> Open(const std::string& path, int pixelSize, std::string* error) override;
};

}  // namespace Engine::Sdl
