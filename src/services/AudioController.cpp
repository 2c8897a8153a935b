/*
 * Plays music and effects through mixer voices that Init creates, so Init has to run before the
 * other calls. Music alternates between tracks 0 and 1, and activeMusicTrack says which one the
 * next call addresses; track 2 carries the bonus layer. Loudness has two stages: a channel
 * parameter per track, moved by fades, and a group parameter, moved by settings, muting and the
 * bounce. Effects take the next free voice of a ring. Fades and tweens run over later frames and
 * read or write the mixer as they go.
 */
#include "services/AudioController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/Settings.h"
#include "support/Tween.h"

namespace Darts {
namespace {

using Engine::Audio::DecibelToLinear;
using Engine::Audio::LinearToDecibel;

constexpr float PI = 3.14159265358979f;
// These strings are the keys under which the mixer holds its parameters. Init registers them with
// the groups and voices, and the setters must use the same text to reach them.
const std::string MUSIC_VOLUME = "MusicVolume";
const std::string SFX_VOLUME = "SfxVolume";
const std::string BONUS_CUTOFF = "MusicChannelBonusCutoff";
std::string ChannelParameter(int channel) { return "MusicChannel" + std::to_string(channel); }

}  // namespace

void AudioController::Init() {
    // The mixer's layout: music tracks in one group, each with its own fade
    // channel (the bonus layer behind a low-pass), effects in another.
    mixer = &Engine::Runtime::Current().Audio().Mixer();
    const int music = mixer->AddGroup(MUSIC_VOLUME);
    const int sfx = mixer->AddGroup(SFX_VOLUME);
    for (int i = 0; i < 3; ++i)
        musicTracks[static_cast<std::size_t>(i)] =
            mixer->AddVoice(music, ChannelParameter(i), i == BONUS_TRACK ? BONUS_CUTOFF : std::string());
    // Emptied first, so that the ring holds exactly NUM_SOUND_TRACKS voices and indices stay in
    // 0..9.
    sfxTracks.clear();
    for (int i = 0; i < NUM_SOUND_TRACKS; ++i) sfxTracks.push_back(mixer->AddVoice(sfx));
}

AudioController& AudioController::Self() { return *Engine::Instance<AudioController>(); }
Engine::Audio::AudioMixer& AudioController::Mixer() const { return *mixer; }

// With restart false, a clip the active track already holds is not played again, even if it was
// stopped. The channel volume goes to 1 in either case, which brings back a track that an earlier
// fade left silent.
void AudioController::PlayMusic(const std::string& clip, bool loop, bool restart) {
    AudioController& a = Self();
    const int voice = a.musicTracks[static_cast<std::size_t>(a.activeMusicTrack)];
    auto current = a.Mixer().Clip(voice);
    const bool other = !current || current->name != clip;
    if (other || restart) {
        a.Mixer().Play(voice, Engine::Runtime::Current().Audio().Clips().Get(clip), loop, 1, 0, 1);
    }
    SetMusicChannelVolume(a.activeMusicTrack, 1);
}

// Clips already held are left running, so repeated calls with the same pair do not interrupt the
// music. If just one of the two differs, both restart. The volume of the bonus channel is not
// touched here; SetBonusMusicVolumeAndCutoff sets it.
void AudioController::PlayMainAndBonusMusic(const std::string& clipMain, const std::string& clipBonus) {
    auto& clips = Engine::Runtime::Current().Audio().Clips();
    const int mainVoice = musicTracks[static_cast<std::size_t>(activeMusicTrack)];
    const int bonusVoice = musicTracks[BONUS_TRACK];
    bool replaced = false;
    for (auto [voice, name] : {std::pair{mainVoice, &clipMain}, std::pair{bonusVoice, &clipBonus}}) {
        Mixer().SetLoop(voice, true);
        auto held = Mixer().Clip(voice);
        if (!held || held->name != *name) {
            Mixer().SetClip(voice, clips.Get(*name));
            replaced = true;
        }
    }
    SetMusicChannelVolume(activeMusicTrack, 1);
    if (replaced) {
        // Both layers start in the same call, so they stay in step.
        Mixer().Restart(mainVoice);
        Mixer().Restart(bonusVoice);
    }
}

bool AudioController::IsMusicPlaying(const std::string& clip) {
    AudioController& a = Self();
    const int voice = a.musicTracks[static_cast<std::size_t>(a.activeMusicTrack)];
    if (!a.Mixer().IsPlaying(voice)) return false;
    if (clip.empty()) return true;
    auto held = a.Mixer().Clip(voice);
    return held && held->name == clip;
}

void AudioController::StopMusic() {
    AudioController& a = Self();
    a.Mixer().Stop(a.musicTracks[static_cast<std::size_t>(a.activeMusicTrack)]);
}

// The clip is loaded into the active track while the fade moves `track`, so callers must pass the
// active index and switch it beforehand. An empty clip only fades in what the track already holds.
void AudioController::FadeIn(int track, const std::string& clip) {
    SetMusicChannelVolume(track, 0);
    if (!clip.empty()) {
        const int voice = musicTracks[static_cast<std::size_t>(activeMusicTrack)];
        Mixer().SetClip(voice, Engine::Runtime::Current().Audio().Clips().Get(clip));
        Mixer().Restart(voice);
    }
    auto& scheduler = Engine::Runtime::Current().GetScheduler();
    Engine::AddTo(scheduler.RunEveryFrame([this, track](float dt) {
                      // The level is read back from the mixer each frame instead of being kept
                      // here. At 0.8 per second, a frame of 0.1 s adds 0.08 and the whole fade
                      // takes about 1.25 s. The min ends it at exactly 1.
                      const float v = std::min(1.0f, GetMusicChannelVolume(track) + fadeSpeed * dt);
                      SetMusicChannelVolume(track, v);
                      return v < 1.0f;
                  }),
                  *this);
}

void AudioController::FadeOut(int track, const std::string& nextClip) {
    // A track that is not playing keeps its channel volume.
    if (!Mixer().IsPlaying(musicTracks[static_cast<std::size_t>(track)])) return;
    SetMusicChannelVolume(track, 1);
    auto& scheduler = Engine::Runtime::Current().GetScheduler();
    Engine::AddTo(scheduler.RunEveryFrame([this, track, nextClip](float dt) {
                      const float v = std::max(0.0f, GetMusicChannelVolume(track) - fadeSpeed * dt);
                      SetMusicChannelVolume(track, v);
                      if (v > 0.0f) return true;
                      // The faded track keeps playing, silent; the next clip goes
                      // to whichever track is active by now.
                      if (!nextClip.empty()) PlayMusic(nextClip, true, true);
                      return false;
                  }),
                  *this);
}

// The order matters: FadeOut captures the old index, then the switch makes the other track active,
// then FadeIn loads the clip there. 1 - x turns 0 into 1 and 1 into 0, so the bonus track is never
// chosen.
void AudioController::CrossFadeMusic(const std::string& clip) {
    AudioController& a = Self();
    a.FadeOut(a.activeMusicTrack, {});
    a.activeMusicTrack = 1 - a.activeMusicTrack;
    a.FadeIn(a.activeMusicTrack, clip);
}

void AudioController::FadeOutMusic() {
    AudioController& a = Self();
    a.FadeOut(a.activeMusicTrack, {});
    a.activeMusicTrack = 1 - a.activeMusicTrack;
}

// The fade keeps the old index, while PlayMusic at its end looks up the active one. Because of the
// switch below, the next clip starts on the other track, at full channel volume, unless another
// call has switched again meanwhile.
void AudioController::FadeOutMusicThenPlay(const std::string& nextClip) {
    AudioController& a = Self();
    a.FadeOut(a.activeMusicTrack, nextClip);
    a.activeMusicTrack = 1 - a.activeMusicTrack;
}

void AudioController::FadeInMusic(const std::string& clip) {
    AudioController& a = Self();
    a.FadeIn(a.activeMusicTrack, clip);
}

// The factor 1 - sin(PI * t) is 1 at t = 0, about 0.29 at 0.25, 0 at 0.5 and 1 again at the end.
// It scales the stored setting, not the mixer's present level, so the music ends at the setting.
void AudioController::BounceMusicVolume(float seconds) {
    AudioController& a = Self();
    Engine::AddTo(TweenRx::Tween::Execute(0, 1, seconds).Subscribe([&a](float t) {
                      a.SetLinearMusicVolume((1.0f - std::sin(PI * t)) * Settings::MusicVolume());
                  }),
                  a);
}

// Works on the group volume, so the channel fades of the single tracks carry on independently.
// Unmuting starts from 0 whatever the present level is.
void AudioController::MuteMusic(bool mute, float seconds) {
    AudioController& a = Self();
    float from = 0, to = a.lastMusicVolume;
    if (mute) {
        a.lastMusicVolume = a.LinearMusicVolume();
        from = a.lastMusicVolume;
        to = 0;
    }
    Engine::AddTo(TweenRx::Tween::Execute(from, to, seconds).Subscribe([&a](float v) { a.SetLinearMusicVolume(v); }), a);
}

void AudioController::SetBonusMusicVolumeAndCutoff(float volume, float cutoff) {
    AudioController& a = Self();
    a.Mixer().SetFloat(ChannelParameter(BONUS_TRACK), LinearToDecibel(volume));
    // The negative default lets a caller change the volume alone and keep the filter.
    if (cutoff >= 0) a.Mixer().SetFloat(BONUS_CUTOFF, cutoff);
}

int AudioController::PlaySoundEffect(const std::string& clip, float volume, float pan, float pitch, float delay,
                                     bool loop) {
    AudioController& a = Self();
    if (delay > 0) {
        // The timer fires after this call has returned, so the clip name is captured by value; the
        // caller's string may be gone by then. The track is chosen only at that moment, hence the
        // -1 below.
        Engine::AddTo(Engine::Runtime::Current().GetScheduler().Timer(delay).Subscribe(
                          [&a, clip, volume, pan, pitch](const Engine::Rx::Unit&) { a.PlayNow(clip, volume, pan, pitch, false); }),
                      a);
        return -1;
    }
    return a.PlayNow(clip, volume, pan, pitch, loop);
}

// The search starts at the track after the last one used and goes once round the ring. With ten
// tracks, a start at 8 and tracks 8 and 9 busy, i = 2 gives (8 + 2) % 10 = 0, and the next search
// starts at 1. If all are busy the new sound is dropped; no playing one is cut off.
int AudioController::PlayNow(const std::string& clip, float volume, float pan, float pitch, bool loop) {
    const int count = static_cast<int>(sfxTracks.size());
    if (count == 0) return -1;
    auto sound = Engine::Runtime::Current().Audio().Clips().Get(clip);
    for (int i = 0; i < count; ++i) {
        const int track = (activeEffectsTrack + i) % count;
        if (Mixer().IsPlaying(sfxTracks[static_cast<std::size_t>(track)])) continue;
        if (!sound) return -1;  // the library has logged the missing clip
        Mixer().Play(sfxTracks[static_cast<std::size_t>(track)], sound, loop, volume, pan, pitch);
        activeEffectsTrack = (track + 1) % count;
        return track;
    }
    return -1;
}

void AudioController::StopSound(int channel, float fadeSeconds) {
    AudioController& a = Self();
    if (channel < 0 || channel >= static_cast<int>(a.sfxTracks.size())) return;
    const int voice = a.sfxTracks[static_cast<std::size_t>(channel)];
    if (fadeSeconds <= 0) {
        a.Mixer().Stop(voice);
        return;
    }
    // The fade moves the volume of the voice itself, not a mixer parameter, so other effects keep
    // their level. The voice is stopped only when the tween completes.
    auto* mixer = &a.Mixer();
    Engine::AddTo(TweenRx::Tween::Execute(mixer->Volume(voice), 0, fadeSeconds)
                      .Subscribe([mixer, voice](float v) { mixer->SetVolume(voice, v); },
                                 [mixer, voice] { mixer->Stop(voice); }),
                  a);
}

void AudioController::SetPitch(int channel, float pitch) {
    AudioController& a = Self();
    if (channel < 0 || channel >= static_cast<int>(a.sfxTracks.size())) return;
    const int voice = a.sfxTracks[static_cast<std::size_t>(channel)];
    // The pitch is applied only while the track plays; Play sets it anew for each sound.
    if (a.Mixer().IsPlaying(voice)) a.Mixer().SetPitch(voice, pitch);
}

void AudioController::SetMusicChannelVolume(int channel, float volume) {
    Self().Mixer().SetFloat(ChannelParameter(channel), LinearToDecibel(volume));
}

float AudioController::GetMusicChannelVolume(int channel) {
    // Starts at the lowest level, so a parameter that the mixer does not fill in reads as quiet,
    // not as full volume.
    float db = Engine::Audio::MIN_DECIBELS;
    Self().Mixer().GetFloat(ChannelParameter(channel), db);
    return DecibelToLinear(db);
}

float AudioController::LinearMusicVolume() const {
    float db = Engine::Audio::MIN_DECIBELS;
    Mixer().GetFloat(MUSIC_VOLUME, db);
    return DecibelToLinear(db);
}

void AudioController::SetLinearMusicVolume(float volume) { Mixer().SetFloat(MUSIC_VOLUME, LinearToDecibel(volume)); }

float AudioController::LinearEffectsVolume() const { return storedEffectsVolume; }

// The unmuted value is stored and only the product goes to the mixer. With 0.6 set while muted,
// the mixer gets 0 * 0.6 = 0, LinearEffectsVolume still reports 0.6, and unmuting restores it.
void AudioController::SetLinearEffectsVolume(float volume) {
    storedEffectsVolume = volume;
    Mixer().SetFloat(SFX_VOLUME, LinearToDecibel(muteFactor * volume));
}

// Only effects are muted here; music has MuteMusic.
void AudioController::SetMute(bool mute) {
    muteFactor = mute ? 0.0f : 1.0f;
    SetLinearEffectsVolume(storedEffectsVolume);
}

}  // namespace Darts
