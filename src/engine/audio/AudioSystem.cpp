#include "engine/audio/AudioSystem.h"

#include <algorithm>

namespace Engine::Audio {

void FrameClockOutput::Pump(AudioMixer& mixer, float realDeltaSeconds) {
    // A long stall (a debugger, a slow CI step) plays at most a second, as a
    // sound card would drop what it could not play.
    pending_ = std::min(pending_ + std::max(0.0f, realDeltaSeconds) * SAMPLE_RATE, double(SAMPLE_RATE));
    constexpr int BLOCK = 512;
    scratch_.resize(BLOCK * 2);
    while (pending_ >= 1.0) {
        const int frames = static_cast<int>(std::min<double>(BLOCK, pending_));
        mixer.Render(scratch_.data(), frames);
        pending_ -= frames;
    }
}

AudioSystem::~AudioSystem() { output_.reset(); }

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_.reset();
    output_ = output ? std::move(output) : std::make_unique<FrameClockOutput>();
}

void AudioSystem::Pump(float realDeltaSeconds) { output_->Pump(mixer_, realDeltaSeconds); }

}  // namespace Engine::Audio
