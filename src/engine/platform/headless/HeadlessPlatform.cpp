#include "engine/platform/headless/HeadlessPlatform.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/FreeTypeFontRasterizer.h"
#include "engine/platform/PngImageCodec.h"

namespace Engine {

std::unique_ptr<HttpTransport> HeadlessPlatform::CreateHttpTransport() {
    return std::make_unique<OfflineHttpTransport>();
}

// The path is ignored, so each backend starts empty and no file is touched.
std::unique_ptr<KeyValueBackend> HeadlessPlatform::OpenKeyValueBackend(const std::string&) {
    return std::make_unique<MemoryKeyValueBackend>();
}

std::unique_ptr<FontRasterizer> HeadlessPlatform::CreateFontRasterizer() {
    return std::make_unique<FreeTypeFontRasterizer>();
}

std::unique_ptr<ImageCodec> HeadlessPlatform::CreateImageCodec() { return std::make_unique<PngImageCodec>(); }

std::unique_ptr<Audio::AudioOutput> HeadlessPlatform::OpenAudioOutput(Audio::AudioMixer&, std::string& error) {
    error = "no sound device in a headless run";
    return nullptr;
}

std::unique_ptr<SystemClock> HeadlessPlatform::CreateClock() { return std::make_unique<SteadySystemClock>(); }

std::unique_ptr<UrlOpener> HeadlessPlatform::CreateUrlOpener() { return std::make_unique<LoggingUrlOpener>(); }

std::unique_ptr<Clipboard> HeadlessPlatform::CreateClipboard() { return std::make_unique<MemoryClipboard>(); }

std::unique_ptr<SystemLocale> HeadlessPlatform::CreateLocale() { return std::make_unique<EnvironmentLocale>(); }

bool LoggingUrlOpener::Open(const std::string& url) {
    last_ = url;
    Log::Info("OPEN URL: " + url);
    return true;
}

std::string EnvironmentLocale::Preferred() const {
    // A variable set to an empty string is passed over like an unset one: with LC_ALL empty,
    // LC_MESSAGES unset and LANG "en_US", the result is "en_US".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return "";
}

double SteadySystemClock::NowSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadySystemClock::SleepSeconds(double seconds) {
    // Zero or negative waits return at once, which covers the window loop's overrun frames.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void OfflineHttpTransport::Start(Net::WebRequest request, Done done) {
    pending_.emplace_back(std::move(request.url), std::move(done));
}

void OfflineHttpTransport::Poll() {
    // The queue is moved out before any callback runs, because a callback may call Start and grow
    // pending_. Such a request waits for the next Poll, and AbandonAll from a callback does not
    // stop the ones already taken out.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& [url, done] : due) {
        Net::WebResponse r;
        r.networkError = true;
        r.error = "No network on this device: " + url;
        // Calling an empty std::function would throw, so a request without a callback is simply
        // dropped.
        if (done) done(std::move(r));
    }
}

}  // namespace Engine
