#pragma once
// The sound card through SDL's audio device: its callback pulls the engine's
// mix on SDL's audio thread (the engine mixes itself, so no mixer library). Offscreen runs
// (SDL_VIDEODRIVER=offscreen) use SDL's dummy driver unless an audio driver is
// asked for, so tests and screenshots stay silent while time still passes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace Engine::Audio {

class SdlAudioOutput : public AudioOutput {
public:
    // Opens the device for `mixer`, which must outlive this output. Null and
    // `error` set when there is no sound device; the game then plays on the
    // frame clock, silently.
    static std::unique_ptr<SdlAudioOutput> Open(AudioMixer& mixer, std::string& error);
    ~SdlAudioOutput() override;

    void Pump(AudioMixer&, float) override {}  // the device's thread pulls the mix
    const std::string& DriverName() const { return driver_; }

private:
    SdlAudioOutput() = default;
    static void Fill(void* self, unsigned char* stream, int bytes);

    AudioMixer* mixer_ = nullptr;
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID
    std::vector<float> scratch_;
    std::string driver_;
};

}  // namespace Engine::Audio
