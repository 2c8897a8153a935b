#pragma once
// Stand-ins for the audio controller and the ad controller until they are
// built: they remember what the settings asked of them and log it, and do
// nothing else — no sound is played and no banner exists yet.
#include <string>
#include <vector>

#include "game/SettingsPorts.h"

namespace Darts {

class PendingAudioSettings : public IAudioSettings {
public:
    void SetEffectsVolume(float linear) override;
    void SetMusicVolume(float linear) override;
    void SetMute(bool mute) override;
    const std::vector<std::string>& Requests() const { return requests_; }

private:
    void Note(std::string request);
    std::vector<std::string> requests_;
};

class PendingBannerAds : public IBannerAds {
public:
    void HideBanner() override;
    int HideRequests() const { return hides_; }

private:
    int hides_ = 0;
};

}  // namespace Darts
