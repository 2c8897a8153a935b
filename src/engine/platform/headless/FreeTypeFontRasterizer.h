#pragma once
// Font faces through FreeType directly, with the metrics SDL_ttf reports for
// the same face, so headless runs lay text out as the window build does.
// Needs no display and no SDL.
#include "engine/platform/FontRasterizer.h"

namespace Engine {

class FreeTypeFontRasterizer : public FontRasterizer {
public:
    FreeTypeFontRasterizer();
    ~FreeTypeFontRasterizer() override;
    FreeTypeFontRasterizer(const FreeTypeFontRasterizer&) = delete;
    FreeTypeFontRasterizer& operator=(const FreeTypeFontRasterizer&) = delete;

    // The faces it opens must not outlive it.
    std::unique_ptr<FontFace> Open(const std::string& path, int pixelSize, std::string* error) override;

private:
    void* library_ = nullptr;  // FT_Library, owned
};

}  // namespace Engine
