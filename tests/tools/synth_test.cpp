// The synthesised sounds: every clip the game names exists, loudness is in
// step across clips, one-shots start and end in silence, and loops have no
// seam where the end runs into the start.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Synth.h"

namespace {

const std::vector<Synth::Clip>& All() {
    static const std::vector<Synth::Clip> clips = [] {
        auto c = Synth::MakeEffects();
        for (auto& m : Synth::MakeMusic()) c.push_back(std::move(m));
        for (auto& x : c) Synth::Normalize(x.buffer, x.rmsDb, -1.0);
        return c;
    }();
    return clips;
}

const Synth::Clip* Find(const std::string& name) {
    for (const auto& c : All())
        if (c.name == name) return &c;
    return nullptr;
}

double Db(double v) { return 20 * std::log10(v); }

}  // namespace

TEST(SynthTest, EveryClipTheGameNamesExists) {
    for (const char* name : {"throw_1", "throw_2", "throw_3", "bonus_target_1", "bonus_target_2", "bonus_target_3",
                             "hit_center_1", "hit_center_2", "bullseye_0", "bullseye_1", "hit_outside_screen_1",
                             "hit_outside_screen_2", "hit_target", "hit_outside", "hit_regular", "music_ingame",
                             "music_ingame_bonus", "music_menu", "tick_tack", "score_tick", "score_tick_negative",
                             "perfect_round", "ui_click", "window_open", "window_close", "show_jingle", "start_game",
                             "success_music", "level_up", "league_results", "undo"})
        EXPECT_NE(Find(name), nullptr) << name;
    std::set<std::string> names;
    for (const auto& c : All()) EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
}

TEST(SynthTest, LoudnessIsInStepAndNothingClips) {
    for (const auto& c : All()) {
        EXPECT_LE(Synth::Peak(c.buffer), std::pow(10.0, -1.0 / 20) + 1e-6) << c.name;
        // Within 3 dB of its target unless the peak limit held it back.
        const double rms = Db(Synth::Rms(c.buffer));
        if (Synth::Peak(c.buffer) < std::pow(10.0, -1.05 / 20)) {
            EXPECT_NEAR(rms, c.rmsDb, 0.5) << c.name;
        }
        EXPECT_GT(rms, -30.0) << c.name;
        EXPECT_LT(rms, -14.0) << c.name;
    }
}

TEST(SynthTest, OneShotsStartAndEndAtSilence) {
    for (const auto& c : All()) {
        if (c.buffer.loop) continue;
        const auto& l = c.buffer.left;
        EXPECT_LT(std::abs(l.front()), 1e-3) << c.name;
        EXPECT_LT(std::abs(l.back()), 1e-3) << c.name;
    }
}

TEST(SynthTest, LoopsRunIntoTheirStartWithoutAStep) {
    int loops = 0;
    for (const auto& c : All()) {
        if (!c.buffer.loop) continue;
        ++loops;
        const auto& l = c.buffer.left;
        // A seam shows as a kink: the curvature (second difference) across
        // the loop point stands out against the curvature just before and
        // after it. A seamless loop is as smooth there as anywhere.
        const std::size_t n = l.size();
        auto curve = [&](std::size_t i) {
            return std::abs(double(l[(i + 1) % n]) - 2.0 * l[i % n] + l[(i + n - 1) % n]);
        };
        double local = 0;
        for (std::size_t k = 2; k < 64; ++k) local = std::max({local, curve(k), curve(n - k)});
        EXPECT_LE(std::max(curve(0), curve(n - 1)), 2.0 * local + 1e-4) << c.name;
    }
    EXPECT_EQ(loops, 3);
    // The bonus layer stays in step with the match loop it rides on.
    EXPECT_EQ(Find("music_ingame")->buffer.Frames(), Find("music_ingame_bonus")->buffer.Frames());
}
