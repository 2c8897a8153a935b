#pragma once
// The platform of runs without a device, on a desktop host (tests, CI, the
// headless commands): no network (requests fail as network errors), values
// kept in memory, real fonts (FreeType) and PNG images (libpng) so that text
// and sprites lay out as in the window, no sound, a steady clock, URLs and the
// clipboard only noted. Tests that need the real network or disk use
// Native::NativePlatform, which replaces those two.
#include <string>

#include "engine/platform/Platform.h"

namespace Engine {

class HeadlessPlatform : public Platform {
public:
    std::unique_ptr<HttpTransport> CreateHttpTransport() override;
    std::unique_ptr<KeyValueBackend> OpenKeyValueBackend(const std::string& filePath) override;
    std::unique_ptr<FontRasterizer> CreateFontRasterizer() override;
    std::unique_ptr<ImageCodec> CreateImageCodec() override;
    std::unique_ptr<Audio::AudioOutput> OpenAudioOutput(Audio::AudioMixer& mixer, std::string& error) override;
    std::unique_ptr<SystemClock> CreateClock() override;
    std::unique_ptr<UrlOpener> CreateUrlOpener() override;
    std::unique_ptr<Clipboard> CreateClipboard() override;
    std::unique_ptr<SystemLocale> CreateLocale() override;
};

// Logs each address ("OPEN URL: ...") and keeps the last one for tests.
class LoggingUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
    const std::string& LastOpened() const { return last_; }

private:
    std::string last_;
};

class MemoryClipboard : public Clipboard {
public:
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

// $LC_ALL, else $LC_MESSAGES, else $LANG.
class EnvironmentLocale : public SystemLocale {
public:
    std::string Preferred() const override;
};

class SteadySystemClock : public SystemClock {
public:
    double NowSeconds() const override;
    void SleepSeconds(double seconds) override;
};

}  // namespace Engine
