#pragma once
// The match's and the HUD's sounds through the audio controller: throws,
// hits, the clock's tick-tock, the counting ticks and the music of the match.
// Main thread only.
#include "game/MatchPorts.h"
#include "ui/hud/IngameUI.h"

namespace Darts {

class HudAudio : public IMatchAudio, public IHudAudio {
public:
    int PlaySoundEffect(const std::string& clip, float volume, float pan, float pitch, float delay, bool loop) override;
    void PlayMusic(const std::string& clip, bool loop, bool restart) override;
    int PlaySoundEffect(const std::string& clip, bool loop) override;
    void StopSound(int channel, float fadeSeconds) override;
    void MuteMusic(bool mute, float seconds) override;
    void FadeOutMusic() override;
};

}  // namespace Darts
