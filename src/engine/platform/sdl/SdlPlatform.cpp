/*
 * Chooses the desktop implementation behind each engine interface and returns it as a new object
 * the caller owns. HTTP and storage are inherited from NativePlatform.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include "engine/platform/PngImageCodec.h"
#include "engine/platform/FreeTypeFontRasterizer.h"
#include "engine/platform/sdl/SdlAudioOutput.h"
#include "engine/platform/sdl/SdlSystem.h"

namespace Engine::Sdl {

std::unique_ptr<FontRasterizer> SdlPlatform::CreateFontRasterizer() { return std::make_unique<FreeTypeFontRasterizer>(); }
std::unique_ptr<ImageCodec> SdlPlatform::CreateImageCodec() { return std::make_unique<PngImageCodec>(); }
// This one can return null, with `error` set, when SDL's audio does not start or no device opens.
std::unique_ptr<Audio::AudioOutput> SdlPlatform::OpenAudioOutput(Audio::AudioMixer& mixer, std::string& error) {
    return Audio::SdlAudioOutput::Open(mixer, error);
}
std::unique_ptr<SystemClock> SdlPlatform::CreateClock() { return std::make_unique<SdlClock>(); }
std::unique_ptr<UrlOpener> SdlPlatform::CreateUrlOpener() { return std::make_unique<SdlUrlOpener>(); }
std::unique_ptr<Clipboard> SdlPlatform::CreateClipboard() { return std::make_unique<SdlClipboard>(); }

}  // namespace Engine::Sdl
