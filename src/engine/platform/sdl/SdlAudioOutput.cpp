#include "engine/platform/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Engine::Audio {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(AudioMixer& mixer, std::string& error) {
    const char* video = std::getenv("SDL_VIDEODRIVER");
    if (video && std::strcmp(video, "offscreen") == 0 && !std::getenv("SDL_AUDIODRIVER")) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio init failed: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->mixer_ = &mixer;
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // frames per fill: ~23 ms, short enough for a hit to sound with its dart
    want.callback = &SdlAudioOutput::Fill;
    want.userdata = out.get();
    // No format changes allowed: SDL converts the mix to whatever the card wants.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (out->device_ == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing stops the device's thread, so no fill runs once it returns.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Fill(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const int frames = bytes / 4;
    out->scratch_.resize(static_cast<std::size_t>(frames) * 2);
    out->mixer_->Render(out->scratch_.data(), frames);
    auto* pcm = reinterpret_cast<Sint16*>(stream);
    for (int i = 0; i < frames * 2; ++i) {
        const float v = std::clamp(out->scratch_[static_cast<std::size_t>(i)], -1.0f, 1.0f);
        pcm[i] = static_cast<Sint16>(std::lround(v * 32767.0f));
    }
}

}  // namespace Engine::Audio
