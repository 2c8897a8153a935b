/*
 * Plays out an ad as a timed window and reports how it ended to one listener. Both ad kinds go
 * through Run, which raises `showing`, opens the presenter and starts a per-frame countdown. The
 * ad then ends either through the presenter's close callback or when the countdown runs out, and
 * both paths meet in End. Init must come before a rewarded video, which counts as unavailable
 * without a listener.
 */
#include "platform/SandboxAds.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Darts {

SandboxAds::~SandboxAds() { countdown.Dispose(); }

void SandboxAds::Init(const std::string& appKey, IAdListener& l) {
    listener = &l;
    Engine::Log::Info("SANDBOX ADS STARTED WITH KEY " + appKey);
}

void SandboxAds::SetConsent(bool personalised) {
    Engine::Log::Info(std::string("SANDBOX ADS CONSENT: ") + (personalised ? "personalised" : "not personalised"));
}

void SandboxAds::ShowRewardedVideo() {
    if (!IsRewardedVideoAvailable()) {
        Engine::Log::Warning("SANDBOX ADS: NO REWARDED VIDEO READY");
        // A refused request still reports Closed, so a caller waiting for the end of the ad is not
        // left waiting.
        if (listener) Engine::Rx::MainThread().Post([l = listener] { l->OnRewardedVideo(RewardedEvent::Closed); });
        return;
    }
    Run(AdKind::Rewarded, REWARDED_SECONDS);
}

void SandboxAds::LoadInterstitial() { interstitialLoaded = true; }

void SandboxAds::ShowInterstitial() {
    if (!IsInterstitialReady()) return;
    // One load pays for one showing; LoadInterstitial has to be called again before the next.
    interstitialLoaded = false;
    Run(AdKind::Interstitial, INTERSTITIAL_SECONDS);
}

void SandboxAds::Run(AdKind k, float seconds) {
    showing = true;
    kind = k;
    left = seconds;
    Engine::Log::Info(k == AdKind::Rewarded ? "SANDBOX REWARDED VIDEO SHOWN" : "SANDBOX INTERSTITIAL SHOWN");
    presenter.Show(k, seconds, [this] {
        // Ignores a close that arrives after the countdown has already ended the ad.
        if (showing) End(false);
    });
    countdown.Dispose();
    countdown = Engine::Rx::MainThread().RunEveryFrame([this](float) {
        left -= Engine::Runtime::Current().GetClock().unscaledDeltaTime;
        if (left > 0) {
            presenter.SetSecondsLeft(left);
            return true;
        }
        End(true);
        return false;
    });
}

// `showing` drops before the listener is told, so IsRewardedVideoAvailable is already true inside
// its callbacks.
void SandboxAds::End(bool watched) {
    showing = false;
    countdown.Dispose();
    if (watched) presenter.Hide();
    if (!listener) return;
    if (kind == AdKind::Rewarded) {
        Engine::Log::Info(watched ? "SANDBOX REWARDED VIDEO WATCHED" : "SANDBOX REWARDED VIDEO CLOSED EARLY");
        if (watched) {
            listener->OnRewardedVideo(RewardedEvent::Ended);
            listener->OnRewardedVideo(RewardedEvent::Rewarded);
        }
        listener->OnRewardedVideo(RewardedEvent::Closed);
    } else {
        listener->OnInterstitialClosed();
    }
}

void SandboxAds::LoadBanner() {
    if (listener) Engine::Rx::MainThread().Post([l = listener] { l->OnBannerLoaded(); });
}
void SandboxAds::DisplayBanner() {
    Engine::Log::Info("SANDBOX BANNER SHOWN");
    presenter.SetBannerVisible(true);
}
void SandboxAds::HideBanner() { presenter.SetBannerVisible(false); }

void SandboxAds::OnApplicationPause(bool paused) {
    Engine::Log::Info(std::string("SANDBOX ADS ") + (paused ? "PAUSED" : "RESUMED"));
}

}  // namespace Darts
