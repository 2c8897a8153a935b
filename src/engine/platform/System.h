#pragma once
// The small services of the operating system the game asks for: a monotonic
// clock, opening a web address, the clipboard and the device's language.
// All calls on the main thread.
#include <string>

namespace Engine {

class SystemClock {
public:
    virtual ~SystemClock() = default;
    // Seconds since an arbitrary start; never goes back.
    virtual double NowSeconds() const = 0;
    // Gives up the thread for about `seconds` (a frame-rate cap without vertical sync).
    virtual void SleepSeconds(double seconds) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Shows `url` in the system browser; false when the system refused.
    virtual bool Open(const std::string& url) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class SystemLocale {
public:
    virtual ~SystemLocale() = default;
    // The device's preferred locale as a POSIX name ("de_DE.UTF-8", "en_US"); empty when unknown.
    virtual std::string Preferred() const = 0;
};

}  // namespace Engine
