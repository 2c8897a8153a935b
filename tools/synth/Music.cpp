// The game's music: two loops (menus, the match), the match's bonus layer in
// step with it, and short jingles. Loops are written into a buffer that wraps,
// so tails ring over into the start and the loop point has no seam.
#include <array>
#include <initializer_list>

#include "Synth.h"

namespace Synth {
namespace {

struct Song {
    Buffer b;
    double beat;  // seconds
    double At(double beats) const { return beats * beat; }
};

// The pitch falls from 138 Hz towards 48 Hz. Since it moves, the phase is summed sample by sample;
// multiplying the current pitch by t would give wrong frequencies.
void Kick(Buffer& b, double start, double amp) {
    const auto from = static_cast<std::int64_t>(start * RATE);
    double phase = 0;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(0.3 * RATE); ++k) {
        const double t = static_cast<double>(k) / RATE;
        phase += (48 + 90 * std::exp(-t / 0.03)) / RATE;
        b.Add(from + k, static_cast<float>(amp * std::sin(2 * PI * phase) * Perc(t, 0.001, 0.12)));
    }
}

// Band-passed noise for the rattle and a shorter 190 Hz tone for the body.
void Snare(Buffer& b, double start, double amp, std::uint32_t seed) {
    const auto from = static_cast<std::int64_t>(start * RATE);
    Noise noise(seed);
    Svf f;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(0.25 * RATE); ++k) {
        const double t = static_cast<double>(k) / RATE;
        f.Step(noise.Next(), 1900, 0.9);
        const double v = f.band * Perc(t, 0.001, 0.07) + 0.4 * std::sin(2 * PI * 190 * t) * Perc(t, 0.001, 0.04);
        b.Add(from + k, static_cast<float>(amp * v), 0.1f);
    }
}

// Noise minus its own low-passed part leaves the highs, so a one-pole low-pass serves as a
// high-pass.
void Hat(Buffer& b, double start, double amp, std::uint32_t seed) {
    const auto from = static_cast<std::int64_t>(start * RATE);
    Noise noise(seed);
    OnePole lp;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(0.08 * RATE); ++k) {
        const double t = static_cast<double>(k) / RATE;
        const double n = noise.Next();
        b.Add(from + k, static_cast<float>(amp * (n - lp.Low(n, 7000)) * Perc(t, 0.0005, 0.018)), -0.3f);
    }
}

// The filter opens at the attack and falls back towards 500 Hz, which gives each note its pluck.
// The extra 0.05 s leave room for the release.
void Bass(Buffer& b, double start, double seconds, double midi, double amp) {
    const auto from = static_cast<std::int64_t>(start * RATE);
    const double hz = Midi(midi);
    OnePole lp;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>((seconds + 0.05) * RATE); ++k) {
        const double t = static_cast<double>(k) / RATE;
        const double env = Note(t, 0.005, seconds - 0.04, 0.05);
        const double v = SoftSaw(hz * t, 5) + 0.6 * std::sin(2 * PI * hz * t);
        b.Add(from + k, static_cast<float>(amp * env * lp.Low(v, 500 + 900 * Perc(t, 0.003, 0.08))));
    }
}

// Three saws per note, one of them 0.5 % sharp and one 0.5 % flat, beat slowly against each other.
// Each note needs its own filter, which keeps state between samples. Notes above 64 go to one
// side, the rest to the other.
void Pad(Buffer& b, double start, double seconds, std::initializer_list<double> notes, double amp) {
    const auto from = static_cast<std::int64_t>(start * RATE);
    for (double n : notes) {
        const double hz = Midi(n);
        OnePole lp;
        for (std::int64_t k = 0; k < static_cast<std::int64_t>((seconds + 0.5) * RATE); ++k) {
            const double t = static_cast<double>(k) / RATE;
            const double env = Note(t, 0.25, seconds - 0.25, 0.5);
            const double v = SoftSaw(hz * t, 4) + SoftSaw(hz * 1.005 * t, 4) + SoftSaw(hz * 0.995 * t, 4);
            b.Add(from + k, static_cast<float>(amp * env * lp.Low(v, 1100)), n > 64 ? 0.25f : -0.25f);
        }
    }
}

// An FM note: the modulator runs at twice the pitch and its depth fades quickly, so the start is
// bright and the rest close to a sine.
void Pluck(Buffer& b, double start, double midi, double decay, double amp, float pan) {
    const auto from = static_cast<std::int64_t>(start * RATE);
    const double hz = Midi(midi);
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(decay * 6 * RATE); ++k) {
        const double t = static_cast<double>(k) / RATE;
        const double mod = 1.2 * std::exp(-t / (decay * 0.5)) * std::sin(2 * PI * hz * 2 * t);
        b.Add(from + k, static_cast<float>(amp * Perc(t, 0.002, decay) * std::sin(2 * PI * hz * t + mod)), pan);
    }
}

using Chord4 = std::array<double, 4>;  // root (bass register) and three chord tones

// Four beats to a bar: 124 BPM and 8 bars give 32 * 0.484 = 15.48 s. Whole bars keep the beat
// steady across the wrap.
Song Loop(double bpm, int bars) {
    Song s;
    s.beat = 60.0 / bpm;
    s.b = Buffer::Seconds(s.beat * 4 * bars, true);
    return s;
}

Buffer MenuLoop() {
    Song s = Loop(100, 8);
    const std::array<Chord4, 4> chords{{{48, 64, 67, 72}, {45, 64, 69, 72}, {41, 65, 69, 72}, {43, 62, 67, 71}}};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord4& c = chords[static_cast<std::size_t>(bar / 2)];
        const double t0 = s.At(bar * 4);
        // One pad covers two bars: 4.7 s plus 0.5 s of release against 4.8 s, so it overlaps the
        // next chord by 0.4 s. The last one wraps into the loop's start.
        if (bar % 2 == 0) Pad(s.b, t0, s.At(8) - 0.1, {c[1], c[2], c[3]}, 0.05);
        for (int beat = 0; beat < 4; ++beat) {
            Bass(s.b, t0 + s.At(beat), s.beat * 0.9, c[0] - (beat == 3 ? 0 : 0), beat == 0 ? 0.25 : 0.16);
            Hat(s.b, t0 + s.At(beat + 0.5), 0.12, static_cast<std::uint32_t>(bar * 8 + beat));
        }
        Kick(s.b, t0, 0.45);
        Kick(s.b, t0 + s.At(2.5), 0.3);
        // A light bell motif on every other bar.
        if (bar % 2 == 1) {
            // Chord tones an octave up, from the top down: 84, 79, 76 over the first chord.
            Pluck(s.b, t0 + s.At(0), c[3] + 12, 0.25, 0.12, 0.3f);
            Pluck(s.b, t0 + s.At(1.5), c[2] + 12, 0.25, 0.1, 0.2f);
            Pluck(s.b, t0 + s.At(3), c[1] + 12, 0.3, 0.1, 0.1f);
        }
    }
    // A member of a local is not moved on return by itself; without std::move the samples would be
    // copied.
    return std::move(s.b);
}

// The match loop and its bonus layer both read these chords and the tempo below, so a change here
// keeps them in harmony and step.
const std::array<Chord4, 4> MATCH_CHORDS{{{45, 64, 69, 72}, {41, 65, 69, 72}, {48, 64, 67, 72}, {43, 62, 67, 71}}};
constexpr double MATCH_BPM = 124;

Buffer MatchLoop() {
    Song s = Loop(MATCH_BPM, 8);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord4& c = MATCH_CHORDS[static_cast<std::size_t>(bar / 2)];
        const double t0 = s.At(bar * 4);
        if (bar % 2 == 0) Pad(s.b, t0, s.At(8) - 0.1, {c[1], c[2]}, 0.035);
        for (int beat = 0; beat < 4; ++beat) {
            Kick(s.b, t0 + s.At(beat), 0.5);
            if (beat % 2 == 1) Snare(s.b, t0 + s.At(beat), 0.3, static_cast<std::uint32_t>(100 + bar * 4 + beat));
            for (int half = 0; half < 2; ++half) {
                // Hats fall on the sixteenths between the bass notes, at 0.25 and 0.75 of the
                // beat, each with a seed of its own within the loop.
                Hat(s.b, t0 + s.At(beat + 0.5 * half + 0.25), half ? 0.14 : 0.08, static_cast<std::uint32_t>(bar * 16 + beat * 2 + half));
                Bass(s.b, t0 + s.At(beat + 0.5 * half), s.beat * 0.42, c[0] + (half ? 12 : 0), 0.2);
            }
        }
    }
    return std::move(s.b);
}

// Sixteenth-note arpeggios over the match's chords: the layer that comes in
// while a bonus is on, exactly as long as the match loop.
Buffer MatchBonusLayer() {
    // Tempo and bar count must match MatchLoop's, or the two drift apart as they repeat.
    Song s = Loop(MATCH_BPM, 8);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord4& c = MATCH_CHORDS[static_cast<std::size_t>(bar / 2)];
        // The first chord gives 76, 81, 84 and 93, run through four times a bar.
        const std::array<double, 4> up{c[1] + 12, c[2] + 12, c[3] + 12, c[2] + 24};
        for (int step = 0; step < 16; ++step) {
            const double note = up[static_cast<std::size_t>(step % 4)];
            Pluck(s.b, s.At(bar * 4 + step * 0.25), note, 0.09, 0.16, step % 2 ? 0.35f : -0.35f);
        }
    }
    return std::move(s.b);
}

// The pad is sized so that its release ends 0.1 s before the buffer does: with 1.8 s and a chord
// at 0.36 it lasts 0.84 s plus 0.5 s, up to 1.7 s. So seconds must exceed chordAt + 0.6.
Buffer Jingle(std::initializer_list<double> melody, double step, std::initializer_list<double> chord, double chordAt,
              double seconds) {
    Buffer b = Buffer::Seconds(seconds);
    double t = 0;
    for (double n : melody) {
        Pluck(b, t, n, 0.3, 0.3, 0.0f);
        t += step;
    }
    Pad(b, chordAt, seconds - chordAt - 0.6, chord, 0.06);
    return b;
}

}  // namespace

std::vector<Clip> MakeMusic() {
    std::vector<Clip> out;
    out.push_back(Clip{"music_menu", MenuLoop(), -21});
    out.push_back(Clip{"music_ingame", MatchLoop(), -20});
    out.push_back(Clip{"music_ingame_bonus", MatchBonusLayer(), -23});
    std::vector<Clip> jingles;
    jingles.push_back(Clip{"show_jingle", Jingle({72, 76, 79, 84}, 0.12, {60, 64, 67, 72}, 0.36, 1.8), -20});
    jingles.push_back(Clip{"success_music", Jingle({72, 76, 79, 84, 88, 91}, 0.11, {60, 64, 67, 72, 76}, 0.55, 3.0), -19});
    jingles.push_back(Clip{"music_won", Jingle({79, 84, 88, 91, 96}, 0.1, {60, 67, 72, 76}, 0.4, 2.6), -19});
    jingles.push_back(Clip{"music_lost", Jingle({72, 70, 67, 63, 60}, 0.18, {48, 55, 60, 63}, 0.7, 2.8), -20});
    // Only the jingles are faded; on a loop the fades would cut a dip into the seam at each
    // repeat.
    for (auto& j : jingles) {
        EdgeFades(j.buffer, 0.004);
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace Synth
