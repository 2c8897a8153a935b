#pragma once
// The start-up flow's screens on the UI controller: the consent window, the
// start screen and the sign-in error boxes. Borrows the controller (a scene
// singleton that outlives the flow). Main thread.
#include "services/StartupFlow.h"

namespace Darts {

class UIController;

class StartupScreens : public IStartupScreens {
public:
    explicit StartupScreens(UIController& ui) : ui(ui) {}

    void ShowConsent(std::function<void()> closed) override;
    void ShowStartScreen() override;
    void DeactivateStartScreen() override;
    void ShowErrorBox(const std::string& textKey, bool closable, std::function<void()> closed) override;

private:
    UIController& ui;
};

}  // namespace Darts
