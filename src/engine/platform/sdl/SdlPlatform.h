#pragma once
// The desktop platform: SDL for sound, the clock, the browser and the clipboard;
// FreeType for fonts and libpng for images, as headless runs use them; the native
// platform for HTTP and storage; the language from the locale variables, as SDL
// would read them.
// The window is opened separately (SdlWindow::Open) because its size decides
// the runtime's screen, and attached to the runtime afterwards.
#include "engine/platform/native/NativePlatform.h"

namespace Engine::Sdl {

class SdlPlatform : public Native::NativePlatform {
public:
    std::unique_ptr<FontRasterizer> CreateFontRasterizer() override;
    std::unique_ptr<ImageCodec> CreateImageCodec() override;
    std::unique_ptr<Audio::AudioOutput> OpenAudioOutput(Audio::AudioMixer& mixer, std::string& error) override;
    std::unique_ptr<SystemClock> CreateClock() override;
    std::unique_ptr<UrlOpener> CreateUrlOpener() override;
    std::unique_ptr<Clipboard> CreateClipboard() override;
};

}  // namespace Engine::Sdl
