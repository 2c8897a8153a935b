#pragma once
// Font faces through FreeType directly, for the window and headless runs alike,
// so a test lays text out exactly as the player sees it. Metrics are rounded and
// faces sized as SDL_ttf does, which the game's layouts were first made with.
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
