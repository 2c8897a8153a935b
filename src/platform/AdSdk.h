#pragma once
// The phone's ad SDK as the ad controller uses it: rewarded videos, interstitials
// and a banner. Events arrive on the main thread through the listener.
#include <functional>
#include <string>

namespace Darts {

enum class RewardedEvent { Rewarded, Ended, Closed };

class IAdListener {
public:
    virtual ~IAdListener() = default;
    virtual void OnRewardedVideo(RewardedEvent event) = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnBannerLoaded() = 0;
};

class IAdSdk {
public:
    virtual ~IAdSdk() = default;
    // `listener` is borrowed until the SDK is destroyed.
    virtual void Init(const std::string& appKey, IAdListener& listener) = 0;
    virtual void SetConsent(bool personalisedAds) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadBanner() = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void OnApplicationPause(bool paused) = 0;
};

enum class AdKind { Rewarded, Interstitial };

// The sandbox's full-screen ad window: shows the ad with the seconds left and a close
// button. The window calls `close` once when the player closes it; `Hide` takes it
// away when the ad ended on its own. Main thread.
class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    virtual void Show(AdKind kind, float seconds, std::function<void()> close) = 0;
    virtual void SetSecondsLeft(float seconds) = 0;
    virtual void Hide() = 0;
    // The banner strip at the bottom of the screen.
    virtual void SetBannerVisible(bool visible) = 0;
};

}  // namespace Darts
