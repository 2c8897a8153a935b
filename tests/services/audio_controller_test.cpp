// The audio controller on the headless runtime: the effect ring, delays,
// volumes in decibels, music that plays, fades and cross-fades over the clock.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "services/AudioController.h"

using Darts::AudioController;
using Engine::Audio::AudioClip;
using Engine::Audio::SAMPLE_RATE;

namespace {

// The 30 s clips outlast every test, so a voice playing one stops only when told to; the 0.1 s
// clip is there to run out by itself.
class AudioControllerTest : public ::testing::Test {
protected:
    Engine::HeadlessRuntime rt;
    AudioController* audio = nullptr;

    void SetUp() override {
        Clip("long", 30.0);
        Clip("long2", 30.0);
        Clip("blip", 0.1);
        audio = Engine::Instance<AudioController>();
        ASSERT_NE(audio, nullptr);
    }
    void Clip(const std::string& name, double seconds) {
        AudioClip c;
        c.name = name;
        // A constant level is enough, since the tests ask the mixer for positions and volumes and
        // never look at the sound itself.
        c.samples.assign(static_cast<std::size_t>(seconds * SAMPLE_RATE) * 2, 0.25f);
        rt.Audio().Clips().Add(std::move(c));
    }
    // An unknown parameter fails the test under its name; the 0 returned then would otherwise read
    // as full volume in decibels.
    float Db(const std::string& parameter) {
        float v = 0;
        EXPECT_TRUE(rt.Audio().Mixer().GetFloat(parameter, v)) << parameter;
        return v;
    }
    bool Playing(int voice) { return rt.Audio().Mixer().IsPlaying(voice); }
};

}  // namespace

TEST_F(AudioControllerTest, EffectsTakeTheNextFreeTrackRoundTheRing) {
    for (int i = 0; i < AudioController::NUM_SOUND_TRACKS; ++i) EXPECT_EQ(AudioController::PlaySoundEffect("long"), i);
    EXPECT_EQ(AudioController::PlaySoundEffect("long"), -1);  // every track busy: nothing plays
    AudioController::StopSound(-1);                           // ignored
    // One past the last track is ignored just like -1.
    AudioController::StopSound(AudioController::NUM_SOUND_TRACKS);
    AudioController::StopSound(3);
    EXPECT_EQ(AudioController::PlaySoundEffect("long"), 3);
    // Tracks 1 and 5 are free and 3 was taken last, so going up from 4 meets 5 first; a search
    // from 0 would have given 1.
    AudioController::StopSound(1);
    AudioController::StopSound(5);
    EXPECT_EQ(AudioController::PlaySoundEffect("long"), 5);  // the search starts after the last one taken
    // Track 1 is still free here, so this -1 comes from the missing clip and not from a full ring.
    EXPECT_EQ(AudioController::PlaySoundEffect("no_such_clip"), -1);
}

TEST_F(AudioControllerTest, AShortEffectFreesItsTrackWhenItEndsOnTheClock) {
    ASSERT_EQ(AudioController::PlaySoundEffect("blip"), 0);
    EXPECT_TRUE(Playing(audio->EffectVoice(0)));
    rt.RunFor(0.2f);
    EXPECT_FALSE(Playing(audio->EffectVoice(0)));
}

TEST_F(AudioControllerTest, ADelayedEffectHasNoTrackNumberAndNeverLoops) {
    // The call returns before any track is taken, hence -1. The effect starts on track 0 between
    // 0.4 s and 0.6 s, and the request to loop is dropped for a delayed effect.
    EXPECT_EQ(AudioController::PlaySoundEffect("long", 1, 0, 1, 0.5f, true), -1);
    rt.RunFor(0.4f);
    EXPECT_FALSE(Playing(audio->EffectVoice(0)));
    rt.RunFor(0.2f);
    ASSERT_TRUE(Playing(audio->EffectVoice(0)));
    EXPECT_FALSE(rt.Audio().Mixer().Loops(audio->EffectVoice(0)));
}

TEST_F(AudioControllerTest, AFadedStopRampsTheTrackThenStopsIt) {
    ASSERT_EQ(AudioController::PlaySoundEffect("long"), 0);
    AudioController::StopSound(0, 0.5f);
    rt.RunFor(0.25f);
    EXPECT_TRUE(Playing(audio->EffectVoice(0)));
    // Halfway through the 0.5 s fade the volume is about half. The tolerance allows for the ramp
    // moving in whole frames.
    EXPECT_NEAR(rt.Audio().Mixer().Volume(audio->EffectVoice(0)), 0.5f, 0.06f);
    rt.RunFor(0.35f);
    EXPECT_FALSE(Playing(audio->EffectVoice(0)));
}

TEST_F(AudioControllerTest, VolumesAndMuteInDecibels) {
    audio->SetLinearEffectsVolume(0.5f);
    // 20 * log10(0.5) is -6.0206 dB. Zero has no finite value in decibels, so -144 stands for
    // silence, both for mute and for a volume of 0.
    EXPECT_NEAR(Db("SfxVolume"), -6.0206f, 1e-3);
    audio->SetMute(true);
    EXPECT_EQ(Db("SfxVolume"), -144.0f);
    EXPECT_FLOAT_EQ(audio->LinearEffectsVolume(), 0.5f);  // the setting keeps its value
    EXPECT_TRUE(audio->IsMute());
    // Unmuting works the decibels out again from the linear setting that mute left alone.
    audio->SetIsMute(false);
    EXPECT_NEAR(Db("SfxVolume"), -6.0206f, 1e-3);
    audio->SetLinearEffectsVolume(0);
    EXPECT_EQ(Db("SfxVolume"), -144.0f);
    audio->SetLinearMusicVolume(0.25f);
    // Reading back converts to decibels and back again, so the value is compared with a tolerance.
    EXPECT_NEAR(audio->LinearMusicVolume(), 0.25f, 1e-5);
}

TEST_F(AudioControllerTest, PlayingTheSameMusicWithoutRestartKeepsItGoing) {
    AudioController::PlayMusic("long");
    rt.RunFor(1.0f);
    const double at = rt.Audio().Mixer().Position(audio->MusicVoice(0));
    // The channel is turned down first to show that asking for the same clip without a restart
    // brings it back to full volume while the position stays put.
    AudioController::SetMusicChannelVolume(0, 0.3f);
    AudioController::PlayMusic("long", true, false);
    EXPECT_NEAR(rt.Audio().Mixer().Position(audio->MusicVoice(0)), at, 1e-9);
    EXPECT_NEAR(AudioController::GetMusicChannelVolume(0), 1.0f, 1e-5);
    AudioController::PlayMusic("long", true, true);
    // An exact 0 can be expected because no frame has run since the restart.
    EXPECT_EQ(rt.Audio().Mixer().Position(audio->MusicVoice(0)), 0.0);
    EXPECT_TRUE(AudioController::IsMusicPlaying());
    EXPECT_TRUE(AudioController::IsMusicPlaying("long"));
    EXPECT_FALSE(AudioController::IsMusicPlaying("long2"));
    AudioController::StopMusic();
    EXPECT_FALSE(AudioController::IsMusicPlaying());
}

TEST_F(AudioControllerTest, ACrossFadeSwapsTracksOverOneAndAQuarterSeconds) {
    AudioController::PlayMusic("long");
    AudioController::CrossFadeMusic("long2");
    // The new track counts as active at once, before the fade has moved.
    EXPECT_EQ(audio->ActiveMusicTrack(), 1);
    // 0.625 s is half of 1.25 s, so both channels meet near 0.5. The next 0.7 s makes 1.325 s,
    // just past the end.
    rt.RunFor(0.625f);
    EXPECT_NEAR(AudioController::GetMusicChannelVolume(0), 0.5f, 0.03f);
    EXPECT_NEAR(AudioController::GetMusicChannelVolume(1), 0.5f, 0.03f);
    rt.RunFor(0.7f);
    EXPECT_NEAR(AudioController::GetMusicChannelVolume(0), 0.0f, 1e-5);
    EXPECT_NEAR(AudioController::GetMusicChannelVolume(1), 1.0f, 1e-5);
    EXPECT_TRUE(Playing(audio->MusicVoice(0)));  // faded, not stopped
    EXPECT_TRUE(AudioController::IsMusicPlaying("long2"));
}

TEST_F(AudioControllerTest, FadingOutSilenceStartsNoNextClip) {
    // With nothing playing there is no fade to wait for: the active track still moves on to 1, but
    // the clip is never started.
    AudioController::FadeOutMusicThenPlay("long2");
    EXPECT_EQ(audio->ActiveMusicTrack(), 1);
    rt.RunFor(2.0f);
    EXPECT_FALSE(AudioController::IsMusicPlaying());

    AudioController::PlayMusic("long");  // on track 1 now
    // Now there is music to fade, so the active track goes back to 0 and the next clip is playing
    // there within 1.4 s.
    AudioController::FadeOutMusicThenPlay("long2");
    rt.RunFor(1.4f);
    EXPECT_EQ(audio->ActiveMusicTrack(), 0);
    EXPECT_TRUE(AudioController::IsMusicPlaying("long2"));
}

TEST_F(AudioControllerTest, MainAndBonusLayersStartTogetherAndOnlyWhenChanged) {
    audio->PlayMainAndBonusMusic("long", "long2");
    rt.RunFor(0.5f);
    auto& mixer = rt.Audio().Mixer();
    const int main = audio->MusicVoice(0), bonus = audio->MusicVoice(AudioController::BONUS_TRACK);
    EXPECT_TRUE(mixer.Loops(main) && mixer.Loops(bonus));
    // The positions must be equal to the sample, not just close, or the two layers would drift
    // apart audibly.
    EXPECT_EQ(mixer.Position(main), mixer.Position(bonus));
    EXPECT_GT(mixer.Position(main), 0.4);
    // The same pair again keeps both layers running; a restart would put the position back to 0,
    // below the 0.4 checked here.
    audio->PlayMainAndBonusMusic("long", "long2");
    EXPECT_GT(mixer.Position(main), 0.4);  // nothing replaced: nothing restarts
    AudioController::SetBonusMusicVolumeAndCutoff(0.5f, 800);
    EXPECT_NEAR(Db("MusicChannel2"), -6.0206f, 1e-3);
    EXPECT_EQ(Db("MusicChannelBonusCutoff"), 800.0f);
    // Without a cutoff argument only the volume changes and the filter keeps its 800.
    AudioController::SetBonusMusicVolumeAndCutoff(1.0f);
    EXPECT_EQ(Db("MusicChannelBonusCutoff"), 800.0f);
}

TEST_F(AudioControllerTest, MutingTheMusicFadesToSilenceAndBackToTheSavedVolume) {
    audio->SetLinearMusicVolume(0.8f);
    AudioController::MuteMusic(true, 0.5f);
    rt.RunFor(0.6f);
    EXPECT_EQ(Db("MusicVolume"), -144.0f);
    AudioController::MuteMusic(false, 0.5f);
    rt.RunFor(0.6f);
    // The mixer stood at -144 dB, from which 0.8 could not be recovered, so the volume to return
    // to is kept apart from it.
    EXPECT_NEAR(audio->LinearMusicVolume(), 0.8f, 1e-4);
}
