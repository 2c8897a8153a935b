#pragma once
// Small building blocks for the game's sounds: a stereo buffer that can wrap
// around (for seamless loops), deterministic noise, envelopes and filters.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Synth {

inline constexpr int RATE = 44100;
inline constexpr double PI = 3.14159265358979323846;

struct Buffer {
    std::vector<float> left, right;
    bool loop = false;  // writes past the end wrap to the start

    static Buffer Seconds(double seconds, bool loop = false) {
        Buffer b;
        const auto n = static_cast<std::size_t>(std::llround(seconds * RATE));
        b.left.assign(n, 0.0f);
        b.right.assign(n, 0.0f);
        b.loop = loop;
        return b;
    }
    std::size_t Frames() const { return left.size(); }
    // Adds a mono sample at frame `i` with `pan` -1..1 (constant power).
    void Add(std::int64_t i, float v, float pan = 0) {
        const auto n = static_cast<std::int64_t>(Frames());
        if (n == 0) return;
        if (loop) i = ((i % n) + n) % n;
        else if (i < 0 || i >= n) return;
        const double a = (pan + 1.0) * PI / 4.0;
        left[static_cast<std::size_t>(i)] += static_cast<float>(v * std::cos(a) * std::sqrt(2.0));
        right[static_cast<std::size_t>(i)] += static_cast<float>(v * std::sin(a) * std::sqrt(2.0));
    }
    std::vector<float> Interleaved() const {
        std::vector<float> out(Frames() * 2);
        for (std::size_t i = 0; i < Frames(); ++i) out[i * 2] = left[i], out[i * 2 + 1] = right[i];
        return out;
    }
};

// The same noise on every build, so the sounds never change by accident.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// A resonant state-variable filter; `Low`, `Band` and `High` after each step.
struct Svf {
    double low = 0, band = 0, high = 0;
    double Step(double in, double cutoffHz, double q = 0.7) {
        const double f = 2.0 * std::sin(PI * std::min(cutoffHz, RATE / 6.0) / RATE);
        low += f * band;
        high = in - low - band / q;
        band += f * high;
        return low;
    }
};

struct OnePole {
    double y = 0;
    double Low(double in, double cutoffHz) {
        const double a = 1.0 - std::exp(-2.0 * PI * cutoffHz / RATE);
        y += a * (in - y);
        return y;
    }
};

// Attack (linear) then exponential decay with time constant `decay` seconds.
inline double Perc(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Attack, hold at 1 for `hold`, linear release: a note of a pad or a bass.
inline double Note(double t, double attack, double hold, double release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    if (t < attack + hold) return 1;
    const double r = t - attack - hold;
    return r < release ? 1.0 - r / release : 0;
}

inline double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A band-limited-sounding saw from a few harmonics (cheap and clean).
inline double SoftSaw(double phase, int harmonics = 8) {
    double v = 0;
    for (int k = 1; k <= harmonics; ++k) v += std::sin(2 * PI * k * phase) / k;
    return v * 0.55;
}

// Loudness helpers: RMS over the samples above the silence floor, and the peak.
double Rms(const Buffer& b);
double Peak(const Buffer& b);
// Scales to `rmsDb` (dBFS) without letting the peak pass `peakDb`.
void Normalize(Buffer& b, double rmsDb, double peakDb);
// Short fades at both ends of a one-shot clip so it starts and ends at zero.
void EdgeFades(Buffer& b, double seconds = 0.002);

struct Clip {
    std::string name;
    Buffer buffer;
    double rmsDb;  // target loudness
};

std::vector<Clip> MakeEffects();
std::vector<Clip> MakeMusic();

}  // namespace Synth
