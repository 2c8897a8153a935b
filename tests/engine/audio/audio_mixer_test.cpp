// The software mixer: level conversion, what a voice puts into the mix
// (gain, pan, pitch, loop, end), parameters, and reading WAV files.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

using namespace Engine::Audio;

namespace {

// Samples are interleaved, left then right, so one frame adds two floats. A constant level makes
// the output equal to the gain times that level, wherever the voice is reading.
std::shared_ptr<const AudioClip> Constant(float left, float right, std::size_t frames, std::string name = "c") {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    for (std::size_t i = 0; i < frames; ++i) c->samples.insert(c->samples.end(), {left, right});
    return c;
}

// A ramp 0, 1, 2, ... on both channels, to see where a voice reads.
std::shared_ptr<const AudioClip> Ramp(std::size_t frames) {
    // The sample value is the frame number, so an output of 20 at full gain means that frame 20
    // was read.
    auto c = std::make_shared<AudioClip>();
    for (std::size_t i = 0; i < frames; ++i) c->samples.insert(c->samples.end(), {float(i), float(i)});
    return c;
}

// A mixer with one group and one voice. The names "Group" and "Voice" are also the parameter names
// that SetFloat takes for their volumes.
struct OneVoice {
    AudioMixer mixer;
    int voice;
    OneVoice() { voice = mixer.AddVoice(mixer.AddGroup("Group"), "Voice"); }
    // Returns interleaved stereo, so frame i has its left sample at 2 * i and its right one behind
    // it. Playback moves on with the call, and the next call continues where this block ended.
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        mixer.Render(out.data(), frames);
        return out;
    }
};

}  // namespace

TEST(DecibelTest, ConvertsBothWaysWithTheFloor) {
    // Decibels are 20 * log10 of the linear value, so 0.5 gives about -6.02. Zero would give minus
    // infinity and is held at the floor of -144 instead.
    struct Case { float linear, db; } cases[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.0f, -144.0f}};
    for (auto c : cases) {
        EXPECT_NEAR(LinearToDecibel(c.linear), c.db, 1e-3) << c.linear;
        EXPECT_NEAR(DecibelToLinear(c.db), c.linear, 1e-5) << c.db;
    }
    // A negative level has no logarithm and lands on the floor as well. Going back, anything below
    // the floor has to be exactly 0 and not just very small.
    EXPECT_EQ(LinearToDecibel(-1.0f), -144.0f);
    EXPECT_EQ(DecibelToLinear(-200.0f), 0.0f);
}

TEST(AudioMixerTest, GainIsVoiceTimesGroupTimesChannelAfterTheFirstBlock) {
    OneVoice m;
    m.mixer.Play(m.voice, Constant(0.5f, 0.5f, 10000), false, 0.5f, 0, 1);
    ASSERT_TRUE(m.mixer.SetFloat("Group", -6.0206f));  // x0.5
    ASSERT_TRUE(m.mixer.SetFloat("Voice", -20.0f));    // x0.1
    m.Render(256);  // the first block ramps in from silence
    auto out = m.Render(256);
    // Clip level 0.5, play volume 0.5, group 0.5 and voice 0.1 multiply to 0.0125.
    EXPECT_NEAR(out[0], 0.5f * 0.5f * 0.5f * 0.1f, 1e-5);
    EXPECT_NEAR(out[1], out[0], 1e-6);
    EXPECT_FALSE(m.mixer.SetFloat("NoSuchParameter", 0));
}

TEST(AudioMixerTest, PanMovesThePowerBetweenSides) {
    // The squares of the two gains add up to 2 at all three positions: 1 + 1 in the middle, and 2
    // + 0 at either end. A side on its own is therefore louder than 1, by the square root of 2.
    struct Case { float pan, left, right; } cases[] = {
        {-1, std::sqrt(2.0f), 0}, {0, 1, 1}, {1, 0, std::sqrt(2.0f)}};
    for (auto c : cases) {
        OneVoice m;
        m.mixer.Play(m.voice, Constant(1, 1, 10000), false, 1, c.pan, 1);
        // Takes up the ramp from silence, so that the next block shows the settled gains.
        m.Render(64);
        auto out = m.Render(64);
        EXPECT_NEAR(out[0], c.left, 1e-4) << c.pan;
        EXPECT_NEAR(out[1], c.right, 1e-4) << c.pan;
    }
}

TEST(AudioMixerTest, PitchReadsFasterAndAOneShotEndsFreeingTheVoice) {
    OneVoice m;
    // At pitch 2 a rendered frame moves two clip frames on, so the first block of 10 uses up
    // frames 0 to 19.
    m.mixer.Play(m.voice, Ramp(100), false, 1, 0, 2);
    m.Render(10);
    auto out = m.Render(10);  // now at full gain: frames 20, 22, 24, ...
    EXPECT_NEAR(out[0], 20.0f, 1e-3);
    EXPECT_NEAR(out[2], 22.0f, 1e-3);
    EXPECT_TRUE(m.mixer.IsPlaying(m.voice));
    // That makes 60 rendered frames, which would need 120 clip frames where there are 100, so the
    // voice runs out inside this block.
    m.Render(40);  // 100 frames read by now
    EXPECT_FALSE(m.mixer.IsPlaying(m.voice));
}

TEST(AudioMixerTest, ALoopWrapsWithoutAGapAndKeepsPlaying) {
    OneVoice m;
    m.mixer.Play(m.voice, Ramp(8), true, 1, 0, 1);
    // One full pass through the 8 frames, which also takes up the ramp in. The next block starts
    // exactly at the seam.
    m.Render(8);
    auto out = m.Render(12);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(i) * 2], float(i % 8), 1e-4) << i;
    EXPECT_TRUE(m.mixer.IsPlaying(m.voice));
    // Position is in seconds. After 8 + 12 = 20 frames in a loop of 8, the voice stands at frame
    // 4.
    EXPECT_NEAR(m.mixer.Position(m.voice) * SAMPLE_RATE, 4.0, 1e-6);
}

TEST(AudioMixerTest, StopIsAtOnceForTheGameAndARampForTheEar) {
    OneVoice m;
    m.mixer.Play(m.voice, Constant(1, 1, 100000), false, 1, 0, 1);
    m.Render(64);
    m.mixer.Stop(m.voice);
    EXPECT_FALSE(m.mixer.IsPlaying(m.voice));
    auto out = m.Render(64);
    EXPECT_GT(out[0], 0.9f);       // the ramp starts where the sound was
    // Index 126 is the left sample of frame 63, the last one in the block of 64.
    EXPECT_LT(out[126], 0.05f);    // and ends in silence
    auto after = m.Render(64);
    EXPECT_EQ(after[0], 0.0f);
}

TEST(AudioMixerTest, AClosedLowPassDampsHighFrequencies) {
    auto tone = [](double hz) {
        auto c = std::make_shared<AudioClip>();
        for (int i = 0; i < SAMPLE_RATE / 4; ++i) {
            const float v = static_cast<float>(std::sin(2 * 3.14159265 * hz * i / SAMPLE_RATE));
            c->samples.insert(c->samples.end(), {v, v});
        }
        return c;
    };
    // Gives the peak of a tone behind a low-pass with the given cutoff. The parameter name is the
    // third argument of AddVoice, and the measurement waits for a second block, past the ramp in
    // from silence.
    auto level = [&](double hz, float cutoff) {
        AudioMixer mixer;
        const int v = mixer.AddVoice(mixer.AddGroup(""), "", "Cutoff");
        mixer.SetFloat("Cutoff", cutoff);
        mixer.Play(v, tone(hz), true, 1, 0, 1);
        std::vector<float> out(4096 * 2);
        mixer.Render(out.data(), 4096);
        mixer.Render(out.data(), 4096);
        float peak = 0;
        for (float s : out) peak = std::max(peak, std::abs(s));
        return peak;
    };
    // From 22000 up the filter no longer changes the tone, so a higher cutoff makes no difference.
    EXPECT_NEAR(level(5000, 22000), level(5000, 30000), 1e-3);  // open
    // A tone ten times above the cutoff keeps less than a twentieth of its level, while one at a
    // fifth of the cutoff keeps over 80 percent.
    EXPECT_LT(level(5000, 500), 0.05f * level(5000, 22000));
    EXPECT_GT(level(100, 500), 0.8f * level(100, 22000));
}

TEST(WavTest, RoundTripsAndRefusesWhatTheMixerCannotPlay) {
    std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, 2.0f, -2.0f};
    std::string error;
    auto clip = ParseWav(EncodeWav(samples), error);
    ASSERT_TRUE(clip) << error;
    // Six interleaved samples are three stereo frames.
    ASSERT_EQ(clip->Frames(), 3u);
    EXPECT_NEAR(clip->samples[1], 0.5f, 1e-4);
    EXPECT_NEAR(clip->samples[4], 1.0f, 1e-4);  // clamped
    EXPECT_NEAR(clip->samples[5], -1.0f, 1e-4);

    auto bytes = EncodeWav(samples);
    // A WAV header keeps the sample rate at byte 24, lowest byte first, so 0x22 and 0x56 read as
    // 0x5622, which is 22050.
    bytes[24] = 0x22;  // 44100 -> 22050-ish: another rate
    bytes[25] = 0x56;
    EXPECT_FALSE(ParseWav(bytes, error));
    EXPECT_NE(error.find("sample rate"), std::string::npos);

    auto truncated = EncodeWav(samples);
    // 30 bytes end in the middle of the format block, before any samples.
    truncated.resize(30);
    EXPECT_FALSE(ParseWav(truncated, error));
    EXPECT_FALSE(ParseWav({'n', 'o', 'p', 'e'}, error));
}
