#pragma once
// The one place the game plays music and sound effects: two music tracks that
// cross-fade into each other plus a bonus layer, a ring of effect tracks, and
// the volume parameters of the engine's mixer (in decibels; this class speaks
// linear 0..1 volumes). Clips are named ("throw_1" is assets/audio/throw_1.wav).
// Main thread only. Every static operation acts on the scene's one instance.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Instance.h"
#include "game/SettingsPorts.h"

namespace Darts {

class AudioController : public Engine::Singleton<AudioController>, public IAudioSettings {
public:
    static constexpr std::string_view ClassName = "AudioController";
    static constexpr int NUM_MUSIC_TRACKS = 2;
    static constexpr int NUM_SOUND_TRACKS = 10;
    static constexpr int BONUS_TRACK = 2;

    static void PlayMusic(const std::string& clip, bool loop = true, bool restart = true);
    void PlayMainAndBonusMusic(const std::string& clipMain, const std::string& clipBonus);
    // True when the active music track plays, and holds `clip` unless it is empty.
    static bool IsMusicPlaying(const std::string& clip = {});
    static void StopMusic();
    static void CrossFadeMusic(const std::string& clip);
    static void FadeOutMusic();
    static void FadeOutMusicThenPlay(const std::string& nextClip);
    static void FadeInMusic(const std::string& clip = {});
    // Dips the music to silence and back within `seconds` (game time).
    static void BounceMusicVolume(float seconds);
    // Fades the music volume to 0, or back to the volume saved when muting, over `seconds`.
    static void MuteMusic(bool mute, float seconds);
    // `cutoff` in hertz; below 0 leaves the cutoff as it is.
    static void SetBonusMusicVolumeAndCutoff(float volume, float cutoff = -1);
    // Returns the effect track playing the clip, or -1 (nothing free, delayed,
    // or no such clip). `delay` in seconds of game time; a delayed sound never loops.
    static int PlaySoundEffect(const std::string& clip, float volume = 1, float pan = 0, float pitch = 1,
                               float delay = 0, bool loop = false);
    // `fadeSeconds` > 0 fades the track out first; a channel outside the ring is ignored.
    static void StopSound(int channel, float fadeSeconds = 0);
    static void SetPitch(int channel, float pitch);
    static void SetMusicChannelVolume(int channel, float volume);
    static float GetMusicChannelVolume(int channel);

    float LinearMusicVolume() const;
    void SetLinearMusicVolume(float volume);
    // Reads the stored effects-volume setting; writing sets the mixer to mute x value.
    float LinearEffectsVolume() const;
    void SetLinearEffectsVolume(float volume);
    bool IsMute() const { return muteFactor == 0; }
    void SetIsMute(bool mute) { SetMute(mute); }
    void SetMute(bool mute) override;

    // The settings push their stored values through these.
    void SetEffectsVolume(float linear) override { SetLinearEffectsVolume(linear); }
    void SetMusicVolume(float linear) override { SetLinearMusicVolume(linear); }

    int ActiveMusicTrack() const { return activeMusicTrack; }
    int MusicVoice(int track) const { return musicTracks[static_cast<std::size_t>(track)]; }
    int EffectVoice(int track) const { return sfxTracks[static_cast<std::size_t>(track)]; }
    float FadeSpeed() const { return fadeSpeed; }

protected:
    void Init() override;

private:
    static AudioController& Self();
    Engine::Audio::AudioMixer& Mixer() const;
    int PlayNow(const std::string& clip, float volume, float pan, float pitch, bool loop);
    void FadeIn(int track, const std::string& clip);
    void FadeOut(int track, const std::string& nextClip);
    bool ValidMusic(int track) const { return track >= 0 && track < static_cast<int>(musicTracks.size()); }

    int activeMusicTrack = 0;
    int activeEffectsTrack = 0;
    float muteFactor = 1;
    float lastMusicVolume = 0;
    float fadeSpeed = 0.8f;  // volume units per second
    float storedEffectsVolume = 1;
    std::array<int, 3> musicTracks{};             // mixer voices; [2] is the bonus layer
    std::vector<int> sfxTracks;                   // mixer voices of the effect ring
    Engine::Audio::AudioMixer* mixer = nullptr;   // the runtime's; outlives the scene
};

}  // namespace Darts
