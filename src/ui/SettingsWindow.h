#pragma once
// The settings window (template "Settings"): volume sliders and switches
// that write their settings at once (saved when the window closes), the
// help, legal and support links, the Google account button, the player code
// and the version, and during a match the button that aborts it after a
// confirmation. Nodes (anywhere below the window): "sliderEffectsVol",
// "sliderMusicVol", "limitFPSToggle", "perfectRoundToggle", "vibrationToggle",
// "vibrationControls", "btnHelp", "btnTermsOfService", "btnDataProtection",
// "btnAccount", "btnSupport", "btnExit", "playerId", "version".
#include "ui/UIWindow.h"

namespace Engine::Ui {
class Button;
class Slider;
class Text;
class Toggle;
}  // namespace Engine::Ui

namespace Darts {

class SettingsWindow : public UIWindow {
public:
    static constexpr float LOGIN_ERROR_DELAY = 0.3f;  // seconds before the "loginFailed" box
    static constexpr const char* SUPPORT_SUBJECT = "?subject=Darts%20support";

    void Show(int _z, std::function<void(int)> _callback) override;
    void Hide() override;

    // Whether a match is running now (the abort button is shown then).
    static bool MatchRunning();

protected:
    void Awake() override;
    void OnFirstActive() override;

private:
    void AskAbort();
    void SignInWithGoogle();
    void ShowAccountButton();

    Engine::Ui::Slider *sliderEffectsVol = nullptr, *sliderMusicVol = nullptr;
    Engine::Ui::Toggle *limitFPSToggle = nullptr, *perfectRoundToggle = nullptr, *vibrationToggle = nullptr;
    Engine::GameObject* vibrationControls = nullptr;
    Engine::Ui::Button *btnHelp = nullptr, *btnTermsOfService = nullptr, *btnDataProtection = nullptr,
                       *btnAccount = nullptr, *btnSupport = nullptr, *btnExit = nullptr;
    Engine::GameObject *accountObject = nullptr, *exitObject = nullptr;
    Engine::Ui::Text *playerId = nullptr, *version = nullptr;
};

}  // namespace Darts
