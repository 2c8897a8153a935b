#include "engine/platform/sdl/SdlPlatform.h"

#include "engine/platform/sdl/SdlAudioOutput.h"
#include "engine/platform/sdl/SdlFontRasterizer.h"
#include "engine/platform/sdl/SdlImageCodec.h"
#include "engine/platform/sdl/SdlSystem.h"

namespace Engine::Sdl {

std::unique_ptr<FontRasterizer> SdlPlatform::CreateFontRasterizer() { return std::make_unique<SdlFontRasterizer>(); }
std::unique_ptr<ImageCodec> SdlPlatform::CreateImageCodec() { return std::make_unique<SdlImageCodec>(); }
std::unique_ptr<AudioOutput> SdlPlatform::CreateAudioOutput() { return std::make_unique<SdlAudioOutput>(); }
std::unique_ptr<SystemClock> SdlPlatform::CreateClock() { return std::make_unique<SdlClock>(); }
std::unique_ptr<UrlOpener> SdlPlatform::CreateUrlOpener() { return std::make_unique<SdlUrlOpener>(); }
std::unique_ptr<Clipboard> SdlPlatform::CreateClipboard() { return std::make_unique<SdlClipboard>(); }
std::unique_ptr<SystemLocale> SdlPlatform::CreateLocale() { return std::make_unique<SdlLocale>(); }

}  // namespace Engine::Sdl
