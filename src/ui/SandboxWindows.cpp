/*
 * Puts questions to the player in modal windows and shows a full-screen ad. The account, purchase
 * and rating questions go through AskWith, which opens a message box and hands back a button index
 * that each presenter turns into its own kind of answer. The ad presenter instead keeps a Ref to
 * its window, pushes the seconds left into it and learns of the close button through onClose. When
 * no window can be opened, the caller is answered at once.
 */
#include "ui/SandboxWindows.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/Localization.h"
#include "ui/MessageBox.h"
#include "ui/UIController.h"

namespace Darts {

namespace {

UIController* Ui() { return Engine::ExistingInstance<UIController>(); }

// Opens the message-box window `name`; `answered` gets the button index or -1 once.
// Without the window (no UI) the answer is -1 at once: the player could not agree.
void AskWith(const std::string& name, const std::string& title, const std::string& text,
             const std::vector<std::string>& captions, std::function<void(int)> answered) {
    UIController* ui = Ui();
    // ShowModal does not run the callback when it returns null, so the -1 below is the single
    // answer in that case.
    MessageBox* box = ui ? ui->ShowModal<MessageBox>(name, answered) : nullptr;
    if (!box) {
        Engine::Log::Error("NO WINDOW: " + name);
        return answered(-1);
    }
    box->SetData(MessageBoxType::CONFIRMATION, captions, text);
    box->SetTitle(title);
}

}  // namespace

void AccountChooserPresenter::ChooseAccount(const std::vector<SandboxAccount>& known,
                                            std::function<void(std::optional<SandboxAccount>)> choose) {
    std::vector<SandboxAccount> shown(known.begin(), known.begin() + std::min(known.size(), MAX_SHOWN));
    std::vector<std::string> captions;
    for (const auto& a : shown) captions.push_back(a.name);
    // The new-account caption comes last, so its index equals shown.size(): with two accounts
    // shown, 0 and 1 pick them and 2 creates one; with none known, 0 creates one.
    captions.push_back(Localization::Get("sandboxNewAccount"));
    AskWith("AccountChooser", Localization::Get("signInGoogle"), Localization::Get("sandboxChooseAccount"), captions,
            [shown, known, choose](int r) {
                // Must come before the cast below: -1 as a size_t is huge and would fall through
                // to creating an account.
                if (r < 0) return choose(std::nullopt);
                if (static_cast<std::size_t>(r) < shown.size()) return choose(shown[static_cast<std::size_t>(r)]);
                // A new desktop account: its id stays with it, its name counts the accounts.
                const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
                // The number counts all known accounts, not the shown ones: with three known, the
                // new one is number 4.
                choose(SandboxAccount{"desktop-" + std::to_string(stamp),
                                      Localization::Format("sandboxAccountName", {std::to_string(known.size() + 1)})});
            });
}

void PurchaseConfirmPresenter::ConfirmPurchase(const Product& product, std::function<void(bool)> confirm) {
    const std::string title =
        product.metadata.localizedTitle.empty() ? product.definition.id : product.metadata.localizedTitle;
    // Only button 0 buys; a dismissed box or a missing window gives -1, which means no.
    AskWith("PurchaseConfirm", Localization::Get("sandboxConfirmPurchase"),
            title + "\n" + product.metadata.localizedPriceString + "\n" + Localization::Get("sandboxNoCharge"),
            {Localization::Get("buy")}, [confirm](int r) { confirm(r == 0); });
}

void RatingPromptPresenter::AskForRating(std::function<void(RatingAnswer)> answer) {
    AskWith("RatingPrompt", Localization::Get("rateTitle"), Localization::Get("rateText"),
            {Localization::Get("rateNow"), Localization::Get("rateLater"), Localization::Get("rateNever")},
            [answer](int r) {
                // Both 1 and -1 mean Later, so dismissing the prompt is not taken as a refusal for
                // good.
                answer(r == 0 ? RatingAnswer::Rated : r == 2 ? RatingAnswer::Never : RatingAnswer::Later);
            });
}

void AdWindow::Awake() {
    UIWindow::Awake();
    kindText = &Need<Engine::Ui::Text>("kind");
    countdown = &Need<Engine::Ui::Text>("countdown");
    close = &Need<Engine::Ui::Button>("close");
    close->AddClickListener([this] {
        if (isHiding) return;
        // Moved into a local first: the callback calls Hide, which clears onClose, and a function
        // must not be destroyed while it runs.
        if (auto c = std::move(onClose)) c();
    });
}

void AdWindow::SetData(AdKind kind, float secondsLeft) {
    kindText->SetText(Localization::Get(kind == AdKind::Rewarded ? "sandboxRewardedAd" : "sandboxInterstitialAd"));
    SetSecondsLeft(secondsLeft);
}

void AdWindow::SetSecondsLeft(float seconds) {
    // Rounds up, so a started second still counts: 2.1 shows 3, and 0 appears only once the time
    // is up.
    countdown->SetText(std::to_string(static_cast<int>(std::ceil(std::max(0.0f, seconds)))));
}

void AdWindowPresenter::Show(AdKind kind, float seconds, std::function<void()> close) {
    UIController* ui = Ui();
    AdWindow* w = ui ? ui->ShowModal<AdWindow>("SandboxAd", [](int) {}) : nullptr;
    if (!w) {
        // Nothing can be watched: the ad counts as closed at once, so nothing waits for it.
        Engine::Log::Error("NO WINDOW: SandboxAd");
        return close();
    }
    window = w;
    w->SetData(kind, seconds);
    w->onClose = [this, close] {
        // Hides before reporting, so a further Hide from the caller finds the Ref empty and does
        // nothing.
        Hide();
        close();
    };
}

void AdWindowPresenter::SetSecondsLeft(float seconds) {
    if (AdWindow* w = window.Get()) w->SetSecondsLeft(seconds);
}

void AdWindowPresenter::Hide() {
    AdWindow* w = window.Get();
    window = nullptr;
    if (!w || w->IsHiding()) return;
    // Hidden from here, the ad must not report a press of its close button as well.
    w->onClose = nullptr;
    if (UIController* ui = Ui()) ui->HideModal("SandboxAd");
}

void AdWindowPresenter::SetBannerVisible(bool visible) { Engine::Log::Info(visible ? "BANNER SHOWN" : "BANNER HIDDEN"); }


}  // namespace Darts
