#pragma once
// The ads: rewarded videos whose completion the screens turn into a backend reward,
// interstitials between matches and the banner strip. Interstitials and the banner
// respect the ads-removed setting; a rewarded video is the player's own choice and
// is offered until the backend's daily cap is reached.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Instance.h"
#include "engine/rx/Subject.h"
#include "game/SettingsPorts.h"
#include "platform/AdSdk.h"

namespace Darts {

class AdController : public Engine::Singleton<AdController>, public IAdListener, public IBannerAds {
public:
    static constexpr std::string_view ClassName = "AdController";

    // The ad SDK, borrowed for the whole run; set before the controller is created.
    static inline IAdSdk* sdk = nullptr;
    // The ad SDK's key for this app: 8 lower-case hex letters.
    static inline std::string appKey = "5e1c0d4a";

    Engine::Rx::Property<bool> IsAdRunning{false};

    static bool IsRewardedAdAvailable();
    // ok true only when the video ran to its end.
    void ShowRewardedVideo(std::function<void(bool ok)> callback);
    // Calls back when the interstitial has closed, at once when none is shown.
    void ShowInterstitial(std::function<void()> callback);
    void ShowBanner();
    void HideBanner() override;
    void OnApplicationPause(bool pause);

    void OnRewardedVideo(RewardedEvent event) override;
    void OnInterstitialClosed() override;
    void OnBannerLoaded() override;
    bool IsBannerLoaded() const { return isBannerLoaded; }

protected:
    void Init() override;

private:
    std::function<void(bool)> rewardedCallback;
    std::function<void()> interstitialCallback;
    bool isBannerLoaded = false;
    bool bannerWanted = false;
};

}  // namespace Darts
