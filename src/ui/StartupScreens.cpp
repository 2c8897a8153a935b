/*
 * Opens the start-up flow's windows and screens through the UI controller. Both window methods
 * call `closed` themselves when ShowModal returns null, since it does not run the callback then.
 */
#include "ui/StartupScreens.h"

#include "services/Localization.h"
#include "ui/MessageBox.h"
#include "ui/UIController.h"

namespace Darts {

void StartupScreens::ShowConsent(std::function<void()> closed) {
    // Without the window the gate must still open: the flow waits on this callback.
    if (!ui.ShowModal("GDPR", [closed](int) { closed(); })) closed();
}

void StartupScreens::ShowStartScreen() { ui.SetStateImmediately(UIController::State::START_SCREEN); }

void StartupScreens::DeactivateStartScreen() { ui.DeactivateStartScreen(); }

void StartupScreens::ShowErrorBox(const std::string& textKey, bool closable, std::function<void()> closed) {
    auto* box = ui.ShowModal<MessageBox>("MessageBox", [closed](int) { closed(); });
    if (!box) {
        closed();
        return;
    }
    // UIController::Back reads this flag too, so a box that is not closable also ignores the back
    // key.
    box->allowClickOutside = closable;
    box->SetData(MessageBoxType::ERROR, {Localization::Get("ok")}, Localization::Get(textKey));
    if (!closable) box->HideClose();
}

}  // namespace Darts
