// The game's sound effects, each a short recipe.
#include <initializer_list>

#include "Synth.h"

namespace Synth {
namespace {

// Air rushing past: noise through a band-pass whose centre sweeps.
Buffer Whoosh(double seconds, double fromHz, double toHz, std::uint32_t seed, float panFrom, float panTo) {
    Buffer b = Buffer::Seconds(seconds);
    Noise noise(seed);
    Svf f;
    const auto n = static_cast<std::int64_t>(b.Frames());
    for (std::int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / n;
        const double t = static_cast<double>(i) / RATE;
        const double hz = fromHz * std::pow(toHz / fromHz, x);
        f.Step(noise.Next(), hz, 2.5);
        const double env = std::sin(PI * std::pow(x, 0.6)) * Perc(t, 0.01, seconds);
        b.Add(i, static_cast<float>(f.band * env), panFrom + (panTo - panFrom) * static_cast<float>(x));
    }
    return b;
}

// A dart into the board: a short low body with a falling pitch and a click.
Buffer Thud(double hz, double decay, double click, std::uint32_t seed, double seconds = 0.35) {
    Buffer b = Buffer::Seconds(seconds);
    Noise noise(seed);
    OnePole lp;
    double phase = 0;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(b.Frames()); ++i) {
        const double t = static_cast<double>(i) / RATE;
        phase += hz * (1.0 + 1.5 * std::exp(-t / 0.012)) / RATE;
        const double body = std::sin(2 * PI * phase) * Perc(t, 0.001, decay);
        const double snap = lp.Low(noise.Next(), 3500) * Perc(t, 0.0005, 0.008) * click;
        b.Add(i, static_cast<float>(body + snap));
    }
    return b;
}

// A struck bell or metal: inharmonic partials, the higher ones dying sooner.
Buffer Bell(double hz, double seconds, std::initializer_list<std::pair<double, double>> partials, float pan = 0) {
    Buffer b = Buffer::Seconds(seconds);
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(b.Frames()); ++i) {
        const double t = static_cast<double>(i) / RATE;
        double v = 0;
        for (auto [ratio, amp] : partials) v += amp * std::sin(2 * PI * hz * ratio * t) * Perc(t, 0.002, seconds / (1.0 + ratio));
        b.Add(i, static_cast<float>(v), pan);
    }
    return b;
}

// One soft FM bell note added into `b` at `start` seconds.
void BellNote(Buffer& b, double start, double midi, double decay, double amp, float pan = 0) {
    const double hz = Midi(midi);
    const auto from = static_cast<std::int64_t>(start * RATE);
    const auto len = static_cast<std::int64_t>((decay * 5) * RATE);
    for (std::int64_t k = 0; k < len; ++k) {
        const double t = static_cast<double>(k) / RATE;
        const double env = Perc(t, 0.003, decay);
        const double mod = 1.8 * std::exp(-t / (decay * 0.4)) * std::sin(2 * PI * hz * 3.5 * t);
        b.Add(from + k, static_cast<float>(amp * env * std::sin(2 * PI * hz * t + mod)), pan);
    }
}

Buffer Arpeggio(std::initializer_list<double> notes, double spacing, double decay, double amp = 0.5, double tail = 0.6) {
    Buffer b = Buffer::Seconds(spacing * notes.size() + decay * 3 + tail);
    double t = 0;
    float pan = -0.3f;
    for (double n : notes) {
        BellNote(b, t, n, decay, amp, pan);
        t += spacing;
        pan += 0.6f / std::max<std::size_t>(1, notes.size() - 1);
    }
    return b;
}

// A short pitched blip: a sine with a quick pitch glide.
Buffer Blip(double fromHz, double toHz, double seconds, double decay) {
    Buffer b = Buffer::Seconds(seconds);
    double phase = 0;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(b.Frames()); ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double x = t / seconds;
        phase += (fromHz + (toHz - fromHz) * x) / RATE;
        b.Add(i, static_cast<float>((std::sin(2 * PI * phase) + 0.2 * std::sin(4 * PI * phase)) * Perc(t, 0.002, decay)));
    }
    return b;
}

// A click of a wooden clock or a button: filtered noise burst plus a tone.
void Click(Buffer& b, double start, double hz, double amp, std::uint32_t seed) {
    Noise noise(seed);
    Svf f;
    const auto from = static_cast<std::int64_t>(start * RATE);
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(0.06 * RATE); ++k) {
        const double t = static_cast<double>(k) / RATE;
        f.Step(noise.Next(), hz, 4.0);
        const double v = f.band * Perc(t, 0.0005, 0.006) + 0.5 * std::sin(2 * PI * hz * t) * Perc(t, 0.0005, 0.012);
        b.Add(from + k, static_cast<float>(amp * v));
    }
}

// A brass-like chord swell for fanfares: detuned soft saws under a low-pass.
void Chord(Buffer& b, double start, double seconds, std::initializer_list<double> notes, double amp) {
    const auto from = static_cast<std::int64_t>(start * RATE);
    const auto len = static_cast<std::int64_t>((seconds + 0.4) * RATE);
    for (double n : notes) {
        const double hz = Midi(n);
        OnePole lp;
        for (std::int64_t k = 0; k < len; ++k) {
            const double t = static_cast<double>(k) / RATE;
            const double env = Note(t, 0.02, seconds - 0.02, 0.4);
            const double v = SoftSaw(hz * t, 6) + SoftSaw(hz * 1.004 * t, 6);
            b.Add(from + k, static_cast<float>(amp * env * lp.Low(v, 1800 + 2500 * env)));
        }
    }
}

Clip Fx(std::string name, Buffer b, double rmsDb = -18) { return Clip{std::move(name), std::move(b), rmsDb}; }

}  // namespace

std::vector<Clip> MakeEffects() {
    std::vector<Clip> out;
    // The throw: three swishes so repeated throws do not sound the same.
    out.push_back(Fx("throw_1", Whoosh(0.28, 500, 2600, 1, -0.2f, 0.2f), -20));
    out.push_back(Fx("throw_2", Whoosh(0.32, 420, 2200, 2, -0.1f, 0.25f), -20));
    out.push_back(Fx("throw_3", Whoosh(0.25, 600, 3000, 3, -0.25f, 0.1f), -20));
    // Landing: the board's thud, a brighter one on the fields a rule asks for
    // most (triples and the bull), a dull one off the board, a fading one off the screen.
    out.push_back(Fx("hit_regular", Thud(140, 0.06, 0.6, 4)));
    {
        Buffer b = Thud(170, 0.05, 0.8, 5, 0.6);
        Buffer ping = Bell(1250, 0.5, {{1.0, 0.35}, {1.47, 0.2}, {2.09, 0.12}});
        for (std::size_t i = 0; i < ping.Frames(); ++i) b.left[i] += ping.left[i], b.right[i] += ping.right[i];
        out.push_back(Fx("hit_target", b));
    }
    out.push_back(Fx("hit_outside", Thud(75, 0.09, 0.3, 6, 0.4), -20));
    out.push_back(Fx("hit_outside_screen_1", Whoosh(0.45, 1800, 300, 7, 0.0f, 0.8f), -22));
    out.push_back(Fx("hit_outside_screen_2", Whoosh(0.5, 1500, 250, 8, 0.0f, -0.8f), -22));
    // The bull rings like a small bell; the bullseye rings brighter.
    out.push_back(Fx("bullseye_0", Bell(880, 1.4, {{1.0, 0.5}, {2.0, 0.25}, {2.76, 0.2}, {5.4, 0.08}})));
    out.push_back(Fx("bullseye_1", Bell(1320, 1.6, {{1.0, 0.5}, {2.0, 0.3}, {3.01, 0.15}, {4.2, 0.1}})));
    // A met rule: one, two, three notes for the first, second and third dart's bonus.
    out.push_back(Fx("bonus_target_1", Arpeggio({84, 88}, 0.07, 0.18)));
    out.push_back(Fx("bonus_target_2", Arpeggio({84, 88, 91}, 0.07, 0.18)));
    out.push_back(Fx("bonus_target_3", Arpeggio({84, 88, 91, 96}, 0.07, 0.2)));
    // The dart that completes a perfect round sparkles on top of its chime.
    out.push_back(Fx("hit_center_1", Arpeggio({91, 96, 100, 103, 108}, 0.045, 0.12, 0.35)));
    out.push_back(Fx("hit_center_2", Arpeggio({96, 100, 103, 108, 112}, 0.04, 0.12, 0.35)));
    // Counting: ticks while numbers count up, a lower one when they count down.
    out.push_back(Fx("score_tick", Blip(1500, 1800, 0.05, 0.015), -22));
    out.push_back(Fx("score_tick_negative", Blip(600, 450, 0.06, 0.018), -22));
    out.push_back(Fx("count_score", Blip(1100, 1300, 0.05, 0.015), -22));
    // The match clock's last seconds: tick, then tock half a second later.
    {
        Buffer b = Buffer::Seconds(1.0);
        Click(b, 0.0, 2100, 0.8, 9);
        Click(b, 0.5, 1500, 0.8, 10);
        out.push_back(Fx("tick_tack", b, -22));
    }
    // Screens: button clicks, windows opening and closing.
    {
        Buffer b = Buffer::Seconds(0.08);
        Click(b, 0.0, 2600, 0.7, 11);
        out.push_back(Fx("ui_click", b, -22));
    }
    out.push_back(Fx("window_open", Blip(500, 1100, 0.16, 0.06), -22));
    out.push_back(Fx("window_close", Blip(1000, 450, 0.16, 0.06), -22));
    out.push_back(Fx("undo", Whoosh(0.3, 2600, 500, 12, 0.2f, -0.2f), -21));
    out.push_back(Fx("start_game", Arpeggio({72, 79, 84, 88, 91}, 0.05, 0.25, 0.5, 0.3)));
    // Celebrations and outcomes.
    {
        Buffer b = Buffer::Seconds(2.4);
        BellNote(b, 0.00, 79, 0.2, 0.45);
        BellNote(b, 0.12, 84, 0.2, 0.45);
        BellNote(b, 0.24, 88, 0.2, 0.45);
        Chord(b, 0.36, 1.2, {72, 76, 79, 84}, 0.08);
        BellNote(b, 0.36, 91, 0.5, 0.5);
        BellNote(b, 0.36, 96, 0.6, 0.3);
        out.push_back(Fx("perfect_round", b, -17));
    }
    {
        Buffer b = Buffer::Seconds(2.2);
        Chord(b, 0.0, 0.25, {67, 71, 74}, 0.07);
        Chord(b, 0.3, 1.3, {72, 76, 79, 84}, 0.08);
        BellNote(b, 0.3, 88, 0.6, 0.4);
        out.push_back(Fx("level_up", b, -17));
    }
    {
        Buffer b = Buffer::Seconds(2.0);
        Chord(b, 0.0, 0.2, {65, 69, 72}, 0.07);
        Chord(b, 0.25, 0.2, {67, 71, 74}, 0.07);
        Chord(b, 0.5, 1.0, {72, 76, 79}, 0.08);
        out.push_back(Fx("league_results", b, -18));
    }
    out.push_back(Fx("text_won", Arpeggio({79, 84, 88}, 0.06, 0.2), -19));
    out.push_back(Fx("text_lost", Arpeggio({72, 68, 65}, 0.09, 0.22), -20));
    out.push_back(Fx("text_score", Blip(900, 1400, 0.12, 0.05), -21));
    for (auto& c : out) EdgeFades(c.buffer);
    return out;
}

}  // namespace Synth
