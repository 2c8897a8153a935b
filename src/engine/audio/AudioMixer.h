#pragma once
// The engine's software mixer: voices (one clip each, with loop, volume, pan
// and pitch) feeding groups, and named parameters in decibels that scale a
// group, scale a voice, or set a voice's low-pass cutoff in hertz. The game
// sets things up and drives the voices from the main thread; the platform's
// audio thread pulls the mix with Render. One lock guards the two sides; it
// is held only for the length of one call.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine::Audio {

// Levels below this count as silence; a linear 0 converts to it.
inline constexpr float MIN_DECIBELS = -144.0f;
float DecibelToLinear(float decibels);
float LinearToDecibel(float linear);

class AudioMixer {
public:
    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // --- Layout, main thread. A parameter is created at 0 dB (or `initial`)
    // by the first group or voice that names it; an empty name means none.
    int AddGroup(const std::string& volumeParameter);
    // A voice in `group`, optionally scaled by its own parameter and filtered
    // by a low-pass whose cutoff parameter holds hertz (22000 and above: open).
    int AddVoice(int group, const std::string& volumeParameter = {}, const std::string& cutoffParameter = {});
    int VoiceCount() const;

    // --- Exposed parameters, main thread. Volume parameters hold decibels,
    // cutoff parameters hertz; false for a name the layout does not have.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;

    // --- Voices, main thread. `voice` outside the layout is ignored.
    // Starts `clip` from its beginning; `volume` linear 0..1, `pan` -1 (left)
    // to 1 (right), `pitch` a playback-rate factor (2 = an octave up).
    void Play(int voice, std::shared_ptr<const AudioClip> clip, bool loop, float volume, float pan, float pitch);
    // Starts the clip the voice holds again from its beginning.
    void Restart(int voice);
    void Stop(int voice);
    void SetClip(int voice, std::shared_ptr<const AudioClip> clip);
    void SetLoop(int voice, bool loop);
    void SetVolume(int voice, float linear);
    void SetPitch(int voice, float pitch);
    bool IsPlaying(int voice) const;
    bool Loops(int voice) const;
    float Volume(int voice) const;
    std::shared_ptr<const AudioClip> Clip(int voice) const;
    // Seconds played of the current clip (wrapped for loops).
    double Position(int voice) const;

    // --- Output, audio thread (or the headless frame loop). Writes `frames`
    // interleaved stereo frames at SAMPLE_RATE and advances every voice.
    void Render(float* out, int frames);

private:
    struct Voice {
        int group = 0;
        int volumeParam = -1;
        int cutoffParam = -1;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // frames, fractional under pitch
        bool playing = false;
        bool loop = false;
        bool fadingOut = false;  // stopped: ramps to silence within the next block
        float volume = 1, pan = 0, pitch = 1;
        float lastGainL = 0, lastGainR = 0;
        // Low-pass state (biquad, direct form I), per channel.
        float cutoff = -1;
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float x1[2]{}, x2[2]{}, y1[2]{}, y2[2]{};
    };
    int Parameter(const std::string& name, float initial);
    bool Valid(int voice) const { return voice >= 0 && voice < static_cast<int>(voices_.size()); }
    void MixVoice(Voice& v, float* out, int frames);

    mutable std::mutex mutex_;
    std::vector<float> params_;  // decibels or hertz, by index
    std::unordered_map<std::string, int> paramIndex_;
    std::vector<int> groupParams_;
    std::vector<Voice> voices_;
};

}  // namespace Engine::Audio
