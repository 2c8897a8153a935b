#pragma once
// The sandbox windows answered by a script instead of a player: for headless runs and
// tests, which decide each answer explicitly. Each answers on the next frame.
#include <optional>
#include <vector>

#include "engine/rx/Scheduler.h"
#include "platform/AdSdk.h"
#include "platform/DeviceServices.h"
#include "platform/GameServices.h"
#include "platform/Purchasing.h"

namespace Darts {

class ScriptedAccountChooser : public IAccountChooser {
public:
    std::optional<SandboxAccount> answer;  // none: the player cancels
    int asked = 0;
    void ChooseAccount(const std::vector<SandboxAccount>&,
                       std::function<void(std::optional<SandboxAccount>)> choose) override {
        ++asked;
        Engine::Rx::MainThread().Post([choose, a = answer] { choose(a); });
    }
};

class ScriptedPurchaseConfirmer : public IPurchaseConfirmer {
public:
    bool buy = true;
    int asked = 0;
    void ConfirmPurchase(const Product&, std::function<void(bool)> confirm) override {
        ++asked;
        Engine::Rx::MainThread().Post([confirm, b = buy] { confirm(b); });
    }
};

// Watches every ad to its end unless the script presses close.
class ScriptedAdPresenter : public IAdPresenter {
public:
    void Show(AdKind k, float seconds, std::function<void()> onClose) override {
        kind = k;
        showing = true;
        secondsLeft = seconds;
        close = std::move(onClose);
        ++shown;
    }
    void SetSecondsLeft(float s) override { secondsLeft = s; }
    void Hide() override { showing = false; }
    void SetBannerVisible(bool visible) override { bannerVisible = visible; }
    // The player presses the window's close button.
    void PressClose() {
        if (!showing) return;
        showing = false;
        if (auto c = std::move(close)) c();
    }

    AdKind kind = AdKind::Rewarded;
    bool showing = false;
    bool bannerVisible = false;
    float secondsLeft = 0;
    int shown = 0;

private:
    std::function<void()> close;
};

class ScriptedRatingPresenter : public IRatingPresenter {
public:
    RatingAnswer answer = RatingAnswer::Later;
    int asked = 0;
    void AskForRating(std::function<void(RatingAnswer)> done) override {
        ++asked;
        Engine::Rx::MainThread().Post([done, a = answer] { done(a); });
    }
};

}  // namespace Darts
