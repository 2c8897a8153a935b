#pragma once
// The operating system's clock, browser and clipboard through SDL.
#include "engine/platform/System.h"

namespace Engine::Sdl {

class SdlClock : public SystemClock {
public:
    double NowSeconds() const override;
    void SleepSeconds(double seconds) override;
};

class SdlUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Needs the video subsystem (an open window); empty text before that.
class SdlClipboard : public Clipboard {
public:
    std::string Text() const override;
    void SetText(const std::string& text) override;
};

}  // namespace Engine::Sdl
