/*
 * Measures a finished stereo buffer and changes it in place: one gain brings it towards a target
 * loudness, and linear ramps take both ends down to zero.
 */
#include "Synth.h"

#include <algorithm>

namespace Synth {

double Rms(const Buffer& b) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < b.Frames(); ++i) {
        const double m = std::max(std::abs(b.left[i]), std::abs(b.right[i]));
        // Near-silent frames are left out, so a long quiet tail does not lower the result and
        // raise the gain.
        if (m < 1e-4) continue;
        sum += 0.5 * (b.left[i] * b.left[i] + b.right[i] * b.right[i]);
        ++n;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

double Peak(const Buffer& b) {
    double p = 0;
    for (std::size_t i = 0; i < b.Frames(); ++i) p = std::max({p, double(std::abs(b.left[i])), double(std::abs(b.right[i]))});
    return p;
}

void Normalize(Buffer& b, double rmsDb, double peakDb) {
    const double rms = Rms(b), peak = Peak(b);
    if (rms <= 0 || peak <= 0) return;
    // The smaller gain wins: at RMS 0.1 and peak 0.8, targets of -20 and -6 dB give min(1, 0.63),
    // so the peak limit holds.
    const double gain = std::min(std::pow(10.0, rmsDb / 20.0) / rms, std::pow(10.0, peakDb / 20.0) / peak);
    for (auto* ch : {&b.left, &b.right})
        for (float& v : *ch) v = static_cast<float>(v * gain);
}

void EdgeFades(Buffer& b, double seconds) {
    const std::size_t n = std::min(b.Frames() / 2, static_cast<std::size_t>(seconds * RATE));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        b.left[i] *= g, b.right[i] *= g;
        b.left[b.Frames() - 1 - i] *= g, b.right[b.Frames() - 1 - i] *= g;
    }
}

}  // namespace Synth
