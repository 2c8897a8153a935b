#pragma once
// What the settings push into services that live further down the layers
// (the audio controller and the ad controller implement these).
namespace Darts {

class IAudioSettings {
public:
    virtual ~IAudioSettings() = default;
    virtual void SetEffectsVolume(float linear) = 0;
    virtual void SetMusicVolume(float linear) = 0;
    virtual void SetMute(bool mute) = 0;
};

class IBannerAds {
public:
    virtual ~IBannerAds() = default;
    virtual void HideBanner() = 0;
};

}  // namespace Darts
