#pragma once
// The windows the desktop sandboxes of the phone services show, each a template under
// assets/ui: the account chooser of the game services ("AccountChooser"), the purchase
// confirmation ("PurchaseConfirm"), the app-rating prompt ("RatingPrompt") - message
// boxes with their own looks - and the full-screen ad with its countdown and close
// button ("SandboxAd"). Each presenter opens its window through the scene's UI
// controller and answers exactly once. Main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdSdk.h"
#include "platform/DeviceServices.h"
#include "platform/GameServices.h"
#include "platform/Purchasing.h"
#include "ui/UIWindow.h"

namespace Engine::Ui {
class Button;
class Text;
}  // namespace Engine::Ui

namespace Darts {

class AccountChooserPresenter : public IAccountChooser {
public:
    // Accounts offered beside "new account" (the box has three buttons).
    static constexpr std::size_t MAX_SHOWN = 2;
    void ChooseAccount(const std::vector<SandboxAccount>& known,
                       std::function<void(std::optional<SandboxAccount>)> choose) override;
};

class PurchaseConfirmPresenter : public IPurchaseConfirmer {
public:
    void ConfirmPurchase(const Product& product, std::function<void(bool buy)> confirm) override;
};

class RatingPromptPresenter : public IRatingPresenter {
public:
    void AskForRating(std::function<void(RatingAnswer)> answer) override;
};

// The ad: "kind" (what is shown), "countdown" (seconds left), "close".
class AdWindow : public UIWindow {
public:
    void SetData(AdKind kind, float secondsLeft);
    void SetSecondsLeft(float seconds);
    // Set by the presenter: the player pressed close (not called when the ad ends on its own).
    std::function<void()> onClose;

protected:
    void Awake() override;

private:
    Engine::Ui::Text* kindText = nullptr;
    Engine::Ui::Text* countdown = nullptr;
    Engine::Ui::Button* close = nullptr;
};

class AdWindowPresenter : public IAdPresenter {
public:
    void Show(AdKind kind, float seconds, std::function<void()> close) override;
    void SetSecondsLeft(float seconds) override;
    void Hide() override;
    // No banner strip on the desktop screens yet: the change is logged.
    void SetBannerVisible(bool visible) override;

private:
    Engine::Ref<AdWindow> window;
};

}  // namespace Darts
