/*
 * Passes ad requests to the borrowed SDK and turns its events back into the callbacks of the
 * screens. A Show call stores its callback and starts the ad; the matching On event takes the
 * callback out and runs it, so each is answered at most once. The banner has no callback: two
 * flags record whether it is wanted and whether it has loaded.
 */
#include "services/AdController.h"

#include "engine/core/Log.h"
#include "game/Settings.h"
#include "services/ServerInterface.h"

namespace Darts {

void AdController::Init() {
    if (!sdk) {
        Engine::Log::Error("AdController: no ad SDK; no ads will show");
        return;
    }
    sdk->Init(appKey, *this);
    sdk->SetConsent(false);
    sdk->LoadInterstitial();
    IsAdRunning.Set(false);
}

bool AdController::IsRewardedAdAvailable() {
    if (!sdk || !sdk->IsRewardedVideoAvailable()) return false;
    // After the backend said "enough for today" a video would pay nothing.
    if (Engine::Runtime::TryCurrent() && Engine::Runtime::Current().FindSingleton(typeid(ServerInterface)) &&
        ServerInterface::AdCapReached(ServerInterface::UnixNow()))
        return false;
    return true;
}

void AdController::ShowRewardedVideo(std::function<void(bool)> callback) {
    if (!IsRewardedAdAvailable()) {
        Engine::Log::Info("NO REWARDED VIDEO AVAILABLE");
        // The refusal is posted, so the callback does not run inside this call and the caller can
        // finish its own work first.
        Engine::Rx::MainThread().Post([callback] {
            if (callback) callback(false);
        });
        return;
    }
    rewardedCallback = std::move(callback);
    sdk->ShowRewardedVideo();
}

void AdController::OnRewardedVideo(RewardedEvent event) {
    // The first of rewarded, ended or closed answers; the later ones find no callback.
    auto cb = std::move(rewardedCallback);
    // A moved-from std::function has no guaranteed content, so it is emptied explicitly before the
    // callback runs, which may already store a new one.
    rewardedCallback = nullptr;
    if (cb) cb(event != RewardedEvent::Closed);
}

void AdController::ShowInterstitial(std::function<void()> callback) {
    if (!sdk || Settings::AdsRemoved() || !sdk->IsInterstitialReady()) {
        if (callback) callback();
        return;
    }
    interstitialCallback = std::move(callback);
    IsAdRunning.Set(true);
    sdk->ShowInterstitial();
}

void AdController::OnInterstitialClosed() {
    IsAdRunning.Set(false);
    auto cb = std::move(interstitialCallback);
    interstitialCallback = nullptr;
    // The next interstitial is requested before the callback, which may lead straight to another
    // ShowInterstitial.
    if (sdk) sdk->LoadInterstitial();
    if (cb) cb();
}

void AdController::ShowBanner() {
    if (!sdk || Settings::AdsRemoved()) return;
    bannerWanted = true;
    if (isBannerLoaded) {
        sdk->DisplayBanner();
    } else {
        sdk->LoadBanner();
    }
}

void AdController::OnBannerLoaded() {
    isBannerLoaded = true;
    // HideBanner may have been called while the banner was loading; then it stays loaded but
    // undisplayed.
    if (bannerWanted && !Settings::AdsRemoved()) sdk->DisplayBanner();
}

void AdController::HideBanner() {
    bannerWanted = false;
    if (sdk) sdk->HideBanner();
}

void AdController::OnApplicationPause(bool pause) {
    if (sdk) sdk->OnApplicationPause(pause);
}

}  // namespace Darts
