/*
 * Forwards the sound calls of the match and of the HUD to the static AudioController, keeping no
 * state of its own. Callers hold the channel number that PlaySoundEffect returns and hand it to
 * StopSound.
 */
#include "ui/hud/HudAudio.h"

#include "services/AudioController.h"

namespace Darts {

int HudAudio::PlaySoundEffect(const std::string& clip, float volume, float pan, float pitch, float delay, bool loop) {
    return AudioController::PlaySoundEffect(clip, volume, pan, pitch, delay, loop);
}
void HudAudio::PlayMusic(const std::string& clip, bool loop, bool restart) { AudioController::PlayMusic(clip, loop, restart); }
// The short form: volume 1, pan 0, pitch 1, no delay.
int HudAudio::PlaySoundEffect(const std::string& clip, bool loop) {
    return AudioController::PlaySoundEffect(clip, 1, 0, 1, 0, loop);
}
void HudAudio::StopSound(int channel, float fadeSeconds) { AudioController::StopSound(channel, fadeSeconds); }
void HudAudio::MuteMusic(bool mute, float seconds) { AudioController::MuteMusic(mute, seconds); }
void HudAudio::FadeOutMusic() { AudioController::FadeOutMusic(); }

}  // namespace Darts
