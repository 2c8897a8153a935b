#include "engine/platform/sdl/SdlAudioOutput.h"

#include <cstring>

#include <SDL.h>

namespace Engine::Sdl {

SdlAudioOutput::~SdlAudioOutput() { Close(); }

bool SdlAudioOutput::Open(const AudioFormat& wanted, Source source, std::string* error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = wanted.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(wanted.channels);
    want.samples = static_cast<Uint16>(wanted.bufferFrames);
    want.callback = &SdlAudioOutput::Pull;
    want.userdata = this;
    SDL_AudioSpec got{};
    source_ = std::move(source);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        if (error) *error = SDL_GetError();
        source_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    format_ = {got.freq, got.channels, got.samples};
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for a running pull to end
    device_ = 0;
    source_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Pull(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / out->format_.channels;
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    if (out->source_) out->source_(reinterpret_cast<float*>(stream), frames);
}

}  // namespace Engine::Sdl
