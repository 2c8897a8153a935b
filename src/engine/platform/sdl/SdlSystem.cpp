/*
 * Thin wrappers that give the engine SDL's clock, browser launch and clipboard.
 */
#include "engine/platform/sdl/SdlSystem.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace Engine::Sdl {

double SdlClock::NowSeconds() const {
    // The counter's starting point is arbitrary, so only differences between two readings mean
    // anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlClock::SleepSeconds(double seconds) {
    // Fractions of a millisecond are cut off: 0.0167 s sleeps for 16 ms, 0.0005 s for 0.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

bool SdlUrlOpener::Open(const std::string& url) {
    Log::Info("OPEN URL: " + url);
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning(std::string("OPEN URL FAILED: ") + SDL_GetError());
    return false;
}

std::string SdlClipboard::Text() const {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return "";
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL allocates the text, so it is freed after the copy.
    SDL_free(text);
    return out;
}

void SdlClipboard::SetText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

}  // namespace Engine::Sdl
