#pragma once
// Ads on a desktop: a full-screen countdown window instead of a video. A rewarded
// video that runs to its end reports Ended, then Rewarded, then Closed when its window
// goes; one closed before its end reports only Closed. Counted on the game clock of
// the runtime that is running (unscaled: an ad runs while the game is paused).
#include "engine/rx/Subscription.h"
#include "platform/AdSdk.h"

namespace Darts {

class SandboxAds : public IAdSdk {
public:
    static constexpr float REWARDED_SECONDS = 5.0f;
    static constexpr float INTERSTITIAL_SECONDS = 3.0f;

    // `presenter` is borrowed for the object's life.
    explicit SandboxAds(IAdPresenter& presenter) : presenter(presenter) {}
    ~SandboxAds() override;

    void Init(const std::string& appKey, IAdListener& listener) override;
    void SetConsent(bool personalisedAds) override;
    bool IsRewardedVideoAvailable() const override { return listener != nullptr && !showing; }
    void ShowRewardedVideo() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialLoaded && !showing; }
    void ShowInterstitial() override;
    void LoadBanner() override;
    void DisplayBanner() override;
    void HideBanner() override;
    void OnApplicationPause(bool paused) override;

private:
    void Run(AdKind kind, float seconds);
    void End(bool watched);

    IAdPresenter& presenter;
    IAdListener* listener = nullptr;
    bool showing = false;
    bool interstitialLoaded = false;
    AdKind kind = AdKind::Rewarded;
    float left = 0;
    Engine::Rx::Subscription countdown;
};

}  // namespace Darts
