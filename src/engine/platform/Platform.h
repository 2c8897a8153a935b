#pragma once
// The one contract between the engine and the operating system. A platform
// makes the services; the Runtime owns what it made and hands the services out.
// Desktop: platform/sdl (with platform/native for HTTP, storage and files);
// headless: platform/headless. A browser or phone build adds one folder.
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/FontRasterizer.h"
#include "engine/platform/HttpTransport.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/KeyValueBackend.h"
#include "engine/platform/System.h"
#include "engine/platform/Window.h"

namespace Engine {

// Each factory is called once per runtime, on the main thread.
class Platform {
public:
    virtual ~Platform() = default;
    virtual std::unique_ptr<HttpTransport> CreateHttpTransport() = 0;
    // The store's backend at `filePath` in the data folder; throws StorageError when it cannot be used.
    virtual std::unique_ptr<KeyValueBackend> OpenKeyValueBackend(const std::string& filePath) = 0;
    virtual std::unique_ptr<FontRasterizer> CreateFontRasterizer() = 0;
    virtual std::unique_ptr<ImageCodec> CreateImageCodec() = 0;
    // The sound device pulling from `mixer` (borrowed; it outlives the output). Null,
    // with `error` set, when there is none: the runtime then pulls the mix on the frame clock.
    virtual std::unique_ptr<Audio::AudioOutput> OpenAudioOutput(Audio::AudioMixer& mixer, std::string& error) = 0;
    virtual std::unique_ptr<SystemClock> CreateClock() = 0;
    virtual std::unique_ptr<UrlOpener> CreateUrlOpener() = 0;
    virtual std::unique_ptr<Clipboard> CreateClipboard() = 0;
    virtual std::unique_ptr<SystemLocale> CreateLocale() = 0;
};

}  // namespace Engine
