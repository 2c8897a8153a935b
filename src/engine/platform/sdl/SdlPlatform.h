#pragma once
// The desktop platform: SDL for fonts, images, sound, the clock, the browser,
// the clipboard and the language; the native platform for HTTP and storage.
// The window is opened separately (SdlWindow::Open) because its size decides
// the runtime's screen, and attached to the runtime afterwards.
#include "engine/platform/native/NativePlatform.h"

namespace Engine::Sdl {

class SdlPlatform : public Native::NativePlatform {
public:
    std::unique_ptr<FontRasterizer> CreateFontRasterizer() override;
    std::unique_ptr<ImageCodec> CreateImageCodec() override;
    std::unique_ptr<AudioOutput> CreateAudioOutput() override;
    std::unique_ptr<SystemClock> CreateClock() override;
    std::unique_ptr<UrlOpener> CreateUrlOpener() override;
    std::unique_ptr<Clipboard> CreateClipboard() override;
    std::unique_ptr<SystemLocale> CreateLocale() override;
};

}  // namespace Engine::Sdl
