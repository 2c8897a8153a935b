/*
 * Mixes the voices into interleaved stereo blocks. The control methods only change a voice's
 * settings or a parameter under the lock; the sound changes at the next Render, which clears the
 * block and lets MixVoice add each active voice to it. Parameters live in one vector and are
 * referred to by index, with -1 for none, so groups and voices naming the same one share its
 * value. Groups must be added before the voices that feed them, because AddVoice clamps the group
 * to those that exist.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {
namespace {

// Just below half of SAMPLE_RATE (22050), the highest frequency the output can hold; a filter set
// this high is bypassed.
constexpr float OPEN_CUTOFF = 22000.0f;
constexpr float PI = 3.14159265358979f;

}  // namespace

float DecibelToLinear(float decibels) {
    if (decibels <= MIN_DECIBELS) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float LinearToDecibel(float linear) {
    // Written as a negation so that NaN lands here too, along with zero and negatives. An input of
    // 0.5 goes on and gives about -6.02.
    if (!(linear > 0.0f)) return MIN_DECIBELS;
    return std::max(MIN_DECIBELS, 20.0f * std::log10(linear));
}

// The caller must hold mutex_, which is not recursive, so this cannot lock it itself. A name
// already known keeps its value and `initial` is ignored.
int AudioMixer::Parameter(const std::string& name, float initial) {
    if (name.empty()) return -1;
    if (auto it = paramIndex_.find(name); it != paramIndex_.end()) return it->second;
    params_.push_back(initial);
    const int index = static_cast<int>(params_.size()) - 1;
    paramIndex_.emplace(name, index);
    return index;
}

int AudioMixer::AddGroup(const std::string& volumeParameter) {
    std::lock_guard lock(mutex_);
    groupParams_.push_back(Parameter(volumeParameter, 0.0f));
    return static_cast<int>(groupParams_.size()) - 1;
}

int AudioMixer::AddVoice(int group, const std::string& volumeParameter, const std::string& cutoffParameter) {
    std::lock_guard lock(mutex_);
    Voice v;
    v.group = std::clamp(group, 0, std::max(0, static_cast<int>(groupParams_.size()) - 1));
    v.volumeParam = Parameter(volumeParameter, 0.0f);
    v.cutoffParam = Parameter(cutoffParameter, OPEN_CUTOFF);
    voices_.push_back(v);
    return static_cast<int>(voices_.size()) - 1;
}

int AudioMixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    std::lock_guard lock(mutex_);
    auto it = paramIndex_.find(name);
    // A NaN or infinity would get into the gains or the filter history, so it is refused like an
    // unknown name.
    if (it == paramIndex_.end() || !std::isfinite(value)) return false;
    params_[static_cast<std::size_t>(it->second)] = value;
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    std::lock_guard lock(mutex_);
    auto it = paramIndex_.find(name);
    if (it == paramIndex_.end()) return false;
    value = params_[static_cast<std::size_t>(it->second)];
    return true;
}

void AudioMixer::Play(int voice, std::shared_ptr<const AudioClip> clip, bool loop, float volume, float pan, float pitch) {
    std::lock_guard lock(mutex_);
    if (!Valid(voice)) return;
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    v.clip = std::move(clip);
    v.loop = loop;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.pan = std::clamp(pan, -1.0f, 1.0f);
    // The lower bound keeps the position moving, so an unlooped clip does come to its end.
    v.pitch = std::clamp(pitch, 0.01f, 8.0f);
    v.position = 0;
    // A null or empty clip leaves the voice idle. lastGainL and lastGainR are kept, so a voice
    // that was sounding ramps from its old level, and an idle one from 0.
    v.playing = v.clip && v.clip->Frames() > 0;
    v.fadingOut = false;
}

void AudioMixer::Restart(int voice) {
    std::lock_guard lock(mutex_);
    if (!Valid(voice)) return;
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    v.position = 0;
    v.playing = v.clip && v.clip->Frames() > 0;
    v.fadingOut = false;
}

void AudioMixer::Stop(int voice) {
    std::lock_guard lock(mutex_);
    if (!Valid(voice)) return;
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    // IsPlaying turns false at once, while fadingOut keeps the voice in Render for one more block.
    // A voice already stopped is left alone.
    if (v.playing) v.fadingOut = true;
    v.playing = false;
}

void AudioMixer::SetClip(int voice, std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(mutex_);
    if (!Valid(voice)) return;
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    v.clip = std::move(clip);
    // The old position could lie past the end of a shorter clip.
    v.position = 0;
    if (!v.clip) v.playing = false;
}

void AudioMixer::SetLoop(int voice, bool loop) {
    std::lock_guard lock(mutex_);
    if (Valid(voice)) voices_[static_cast<std::size_t>(voice)].loop = loop;
}

void AudioMixer::SetVolume(int voice, float linear) {
    std::lock_guard lock(mutex_);
    if (Valid(voice)) voices_[static_cast<std::size_t>(voice)].volume = std::clamp(linear, 0.0f, 1.0f);
}

void AudioMixer::SetPitch(int voice, float pitch) {
    std::lock_guard lock(mutex_);
    if (Valid(voice)) voices_[static_cast<std::size_t>(voice)].pitch = std::clamp(pitch, 0.01f, 8.0f);
}

bool AudioMixer::IsPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    return Valid(voice) && voices_[static_cast<std::size_t>(voice)].playing;
}

bool AudioMixer::Loops(int voice) const {
    std::lock_guard lock(mutex_);
    return Valid(voice) && voices_[static_cast<std::size_t>(voice)].loop;
}

float AudioMixer::Volume(int voice) const {
    std::lock_guard lock(mutex_);
    return Valid(voice) ? voices_[static_cast<std::size_t>(voice)].volume : 0.0f;
}

std::shared_ptr<const AudioClip> AudioMixer::Clip(int voice) const {
    std::lock_guard lock(mutex_);
    return Valid(voice) ? voices_[static_cast<std::size_t>(voice)].clip : nullptr;
}

double AudioMixer::Position(int voice) const {
    std::lock_guard lock(mutex_);
    // Counts time in the clip, not on the clock: at pitch 2, one second of output moves it by 2.
    return Valid(voice) ? voices_[static_cast<std::size_t>(voice)].position / SAMPLE_RATE : 0.0;
}

void AudioMixer::Render(float* out, int frames) {
    std::fill(out, out + 2 * std::max(0, frames), 0.0f);
    // An empty block would count as a finished ramp in MixVoice, so a stop would be cut off
    // without its fade.
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.playing || v.fadingOut) MixVoice(v, out, frames);
    }
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip* clip = v.clip.get();
    if (!clip || clip->Frames() == 0) {
        v.playing = v.fadingOut = false;
        return;
    }
    // Gains for this block; they ramp from the last block's so that volume
    // steps and stops never click.
    float gain = 0;
    if (!v.fadingOut) {
        const int gp = groupParams_[static_cast<std::size_t>(v.group)];
        gain = v.volume * (gp >= 0 ? DecibelToLinear(params_[static_cast<std::size_t>(gp)]) : 1.0f) *
               (v.volumeParam >= 0 ? DecibelToLinear(params_[static_cast<std::size_t>(v.volumeParam)]) : 1.0f);
    }
    // Constant-power pan: both sides at -3 dB in the middle.
    const float angle = (v.pan + 1.0f) * 0.25f * PI;
    // At pan 0 the angle is PI/4 and both factors come to 1; at -1 the left is about 1.41 and the
    // right 0.
    const float targetL = gain * std::cos(angle) * std::sqrt(2.0f);
    const float targetR = gain * std::sin(angle) * std::sqrt(2.0f);

    if (v.cutoffParam >= 0) {
        const float cutoff = params_[static_cast<std::size_t>(v.cutoffParam)];
        if (cutoff != v.cutoff) {
            v.cutoff = cutoff;
            if (cutoff <= 0 || cutoff >= OPEN_CUTOFF) {
                v.b0 = 1, v.b1 = v.b2 = v.a1 = v.a2 = 0;
            } else {
                // Second-order low-pass with a Q of 0.7071, which has no peak at the cutoff. The
                // coefficients are divided by a0 in advance, and the lowest frequencies pass at a
                // gain of 1.
                const float w = 2.0f * PI * std::max(cutoff, 10.0f) / SAMPLE_RATE;
                const float alpha = std::sin(w) / (2.0f * 0.7071f);
                const float cw = std::cos(w);
                const float a0 = 1.0f + alpha;
                v.b0 = (1.0f - cw) * 0.5f / a0;
                v.b1 = (1.0f - cw) / a0;
                v.b2 = v.b0;
                v.a1 = -2.0f * cw / a0;
                v.a2 = (1.0f - alpha) / a0;
            }
        }
    }
    // Testing a1 alone would not do: it passes through zero around 11025 Hz, a quarter of
    // SAMPLE_RATE.
    const bool filtered = v.b1 != 0 || v.a1 != 0;

    const std::size_t clipFrames = clip->Frames();
    const float* s = clip->samples.data();
    const double step = v.pitch;
    for (int i = 0; i < frames; ++i) {
        // With 4 frames t runs 0.25, 0.5, 0.75, 1, so the last frame lands on the target, where
        // the next block starts.
        const float t = static_cast<float>(i + 1) / static_cast<float>(frames);
        const float gl = v.lastGainL + (targetL - v.lastGainL) * t;
        const float gr = v.lastGainR + (targetR - v.lastGainR) * t;
        std::size_t i0 = static_cast<std::size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        std::size_t i1 = i0 + 1;
        // The last frame has no successor: a loop blends into the first frame, and a one-shot
        // holds the last.
        if (i1 >= clipFrames) i1 = v.loop ? 0 : i0;
        float l = s[i0 * 2] + (s[i1 * 2] - s[i0 * 2]) * frac;
        float r = s[i0 * 2 + 1] + (s[i1 * 2 + 1] - s[i0 * 2 + 1]) * frac;
        if (filtered) {
            float in[2] = {l, r};
            float y[2];
            for (int c = 0; c < 2; ++c) {
                y[c] = v.b0 * in[c] + v.b1 * v.x1[c] + v.b2 * v.x2[c] - v.a1 * v.y1[c] - v.a2 * v.y2[c];
                v.x2[c] = v.x1[c], v.x1[c] = in[c];
                v.y2[c] = v.y1[c], v.y1[c] = y[c];
            }
            l = y[0], r = y[1];
        }
        out[i * 2] += l * gl;
        out[i * 2 + 1] += r * gr;
        v.position += step;
        if (v.position >= static_cast<double>(clipFrames)) {
            if (v.loop) {
                // The remainder keeps the overshoot: in a clip of 100 frames, 101.5 goes on at
                // 1.5, so looping adds no drift.
                v.position = std::fmod(v.position, static_cast<double>(clipFrames));
            } else {
                v.playing = false;
                v.fadingOut = false;
                v.position = 0;
                break;
            }
        }
    }
    v.lastGainL = targetL;
    v.lastGainR = targetR;
    if (v.fadingOut) {
        v.fadingOut = false;
        v.lastGainL = v.lastGainR = 0;
    }
    // Lets the next Play ramp up from silence.
    if (!v.playing) v.lastGainL = v.lastGainR = 0;
}

}  // namespace Engine::Audio
