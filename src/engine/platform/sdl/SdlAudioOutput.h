#pragma once
// Sound out through SDL's audio device (the dummy or disk driver in tests).
#include <cstdint>

#include "engine/platform/AudioOutput.h"

namespace Engine::Sdl {

class SdlAudioOutput : public AudioOutput {
public:
    ~SdlAudioOutput() override;
    bool Open(const AudioFormat& wanted, Source source, std::string* error = nullptr) override;
    void Close() override;
    AudioFormat Format() const override { return format_; }
    bool IsOpen() const override { return device_ != 0; }

private:
    static void Pull(void* self, std::uint8_t* stream, int bytes);  // SDL's audio thread

    std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 = closed
    AudioFormat format_;
    Source source_;
};

}  // namespace Engine::Sdl
