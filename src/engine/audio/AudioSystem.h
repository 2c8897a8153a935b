#pragma once
// The runtime's sound: one mixer, the clips by name, and the output that
// pulls the mix. Until a device output is installed (the window build opens
// the sound card), the mix is pulled by the frame loop at the game clock's
// real-time pace and thrown away, so voices start, end and free their tracks
// exactly as they would when heard: headless tests stay silent and
// deterministic.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipLibrary.h"

namespace Engine::Audio {

// Where the mix goes. A device output pulls the mixer from its own thread;
// Pump lets an output that has no thread advance once per frame.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Called on the main thread once per frame with the frame's real duration in seconds.
    virtual void Pump(AudioMixer& mixer, float realDeltaSeconds) = 0;
};

// Renders realDelta's worth of frames per frame into a scratch buffer.
class FrameClockOutput : public AudioOutput {
public:
    void Pump(AudioMixer& mixer, float realDeltaSeconds) override;

private:
    double pending_ = 0;  // frames owed to the mixer, fractional
    std::vector<float> scratch_;
};

class AudioSystem {
public:
    explicit AudioSystem(std::string assetDir) : clips_(std::move(assetDir)) {}
    ~AudioSystem();

    AudioMixer& Mixer() { return mixer_; }
    ClipLibrary& Clips() { return clips_; }

    // Replaces the output (null: back to the frame clock). The old one is
    // closed first, so its thread no longer touches the mixer.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    // Main thread, once per frame.
    void Pump(float realDeltaSeconds);

private:
    AudioMixer mixer_;
    ClipLibrary clips_;
    std::unique_ptr<AudioOutput> output_ = std::make_unique<FrameClockOutput>();
};

}  // namespace Engine::Audio
