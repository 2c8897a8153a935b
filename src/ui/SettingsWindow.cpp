/*
 * Edits the stored settings through sliders and toggles, and offers help, links, sign-in and a way
 * out of a match. Awake binds the nodes, OnFirstActive loads the toggles and attaches the
 * listeners, and Show loads the sliders; changes go straight to Settings, and Hide saves them.
 * Signing in and aborting both take the window out of sight until an answer comes. Their callbacks
 * hold a Ref, because the window may be gone by then.
 */
#include "ui/SettingsWindow.h"

#include "engine/rx/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameController.h"
#include "game/Settings.h"
#include "services/Localization.h"
#include "services/ServerInterface.h"
#include "ui/InstructionsWindow.h"
#include "ui/LegalLinks.h"
#include "ui/MessageBox.h"
#include "ui/UIController.h"
#include "ui/UIHelpers.h"

namespace Darts {

bool SettingsWindow::MatchRunning() {
    const GameController* gc = Engine::ExistingInstance<GameController>();
    if (!gc) return false;
    const auto s = gc->CurrentState.Value();
    // Whatever is not one of these three states counts as a match, so a state added to the enum
    // counts as running until it is listed here.
    return s != GameController::State::WARM_UP && s != GameController::State::TITLE && s != GameController::State::END;
}

void SettingsWindow::Awake() {
    UIWindow::Awake();
    sliderEffectsVol = &Need<Engine::Ui::Slider>("sliderEffectsVol");
    sliderMusicVol = &Need<Engine::Ui::Slider>("sliderMusicVol");
    limitFPSToggle = &Need<Engine::Ui::Toggle>("limitFPSToggle");
    perfectRoundToggle = &Need<Engine::Ui::Toggle>("perfectRoundToggle");
    vibrationToggle = &Need<Engine::Ui::Toggle>("vibrationToggle");
    vibrationControls = &NeedObject("vibrationControls");
    btnHelp = &Need<Engine::Ui::Button>("btnHelp");
    btnTermsOfService = &Need<Engine::Ui::Button>("btnTermsOfService");
    btnDataProtection = &Need<Engine::Ui::Button>("btnDataProtection");
    btnAccount = &Need<Engine::Ui::Button>("btnAccount");
    // The same node is bound twice: as a button for its clicks and as an object to show or hide
    // it.
    accountObject = &NeedObject("btnAccount");
    btnSupport = &Need<Engine::Ui::Button>("btnSupport");
    btnExit = &Need<Engine::Ui::Button>("btnExit");
    exitObject = &NeedObject("btnExit");
    playerId = &Need<Engine::Ui::Text>("playerId");
    version = &Need<Engine::Ui::Text>("version");
}

void SettingsWindow::OnFirstActive() {
    vibrationControls->SetActive(true);
    // The toggles are loaded before their listeners are attached, so filling in the stored values
    // cannot write them back.
    limitFPSToggle->SetOn(Settings::LimitFPS(), false);
    perfectRoundToggle->SetOn(Settings::ShowPerfectRound(), false);
    vibrationToggle->SetOn(Settings::HapticFeedback(), false);
    limitFPSToggle->AddChangeListener([](bool on) { Settings::SetLimitFPS(on); });
    perfectRoundToggle->AddChangeListener([](bool on) { Settings::SetShowPerfectRound(on); });
    vibrationToggle->AddChangeListener([](bool on) { Settings::SetHapticFeedback(on); });

    // Decided once for this instance; UIController::ShowModal creates a new window for each
    // opening, so the next one checks again.
    exitObject->SetActive(MatchRunning());
    btnExit->AddClickListener([this] { AskAbort(); });
    btnHelp->AddClickListener([] {
        UIController* ui = Engine::ExistingInstance<UIController>();
        if (!ui) return;
        const GameController* gc = Engine::ExistingInstance<GameController>();
        // Without a game controller the instructions get mode 0.
        const int mode = gc ? static_cast<int>(gc->CurrentGameMode) : 0;
        if (auto* w = ui->ShowModal<InstructionsWindow>("Instructions", [](int) {})) w->SetData(mode);
    });
    btnDataProtection->AddClickListener([] { LegalLinks::Open(LegalLinks::URL_DATAPROTECTION); });
    btnTermsOfService->AddClickListener([] { LegalLinks::Open(LegalLinks::URL_TERMS); });
    // SUPPORT_SUBJECT carries its own "?subject=" and is already percent-encoded, so it is
    // appended as it stands.
    btnSupport->AddClickListener([] { LegalLinks::Open("mailto:" + LegalLinks::SUPPORT_MAIL + SUPPORT_SUBJECT); });

    version->SetText("v" + Settings::Version());
    // Without a login there is no player code, and the empty string replaces whatever text the
    // node held.
    playerId->SetText(ServerInterface::CurrentLoginType != ServerInterface::LoginType::NONE
                          ? "Player ID: " + UIHelpers::Mnemo(static_cast<std::int32_t>(ServerInterface::UserId))
                          : "");
    ShowAccountButton();
    btnAccount->AddClickListener([this] { SignInWithGoogle(); });
}

void SettingsWindow::ShowAccountButton() {
    accountObject->SetActive(ServerInterface::CurrentLoginType != ServerInterface::LoginType::GOOGLE);
}

void SettingsWindow::SignInWithGoogle() {
    // Out of sight during the sign-in; the callback switches the window on again for success and
    // failure alike.
    SetActive(false);
    Engine::Ref<SettingsWindow> self(this);
    ServerInterface::LoginGoogle(false, [self](std::optional<std::string> error) {
        SettingsWindow* w = self.Get();
        if (!w) return;
        w->SetActive(true);
        // After an error the button stays for another try; after a success it goes.
        w->accountObject->SetActive(error.has_value());
        if (!error) return;
        // The box comes a moment after the window is back. The controller is looked up when the
        // timer fires, since it may have gone in between.
        w->AddSequence(Engine::Rx::MainThread().Timer(LOGIN_ERROR_DELAY).Subscribe([](const Engine::Rx::Unit&) {
            if (UIController* ui = Engine::ExistingInstance<UIController>())
                ui->ShowMessageBox(MessageBoxType::ERROR, {Localization::Get("ok")}, Localization::Get("loginFailed"),
                                   [](int) {});
        }));
    });
}

void SettingsWindow::AskAbort() {
    UIController* ui = Engine::ExistingInstance<UIController>();
    if (!ui) return;
    // Scaled to nothing instead of closed: the window keeps its place on the modal stack, and
    // restoring the scale is enough to bring it back.
    if (Engine::Ui::Widget* rt = Rect()) rt->scale = {0, 0};
    Engine::Ref<SettingsWindow> self(this);
    ui->ShowMessageBox(MessageBoxType::CONFIRMATION, {Localization::Get("yes"), Localization::Get("no")},
                       Localization::Get("reallyAbortGame"), [self](int result) {
                           SettingsWindow* w = self.Get();
                           if (!w) return;
                           if (result == 0) {
                               // Closed by its own object name, which works even if it is not the
                               // top window at this moment. Hide saves the settings before the
                               // match is aborted.
                               if (UIController* c = Engine::ExistingInstance<UIController>()) c->HideModal(w->gameObject().Name());
                               if (GameController* gc = Engine::ExistingInstance<GameController>()) gc->AbortGame();
                               return;
                           }
                           // Reached for any result but 0, such as 1 for "no".
                           if (Engine::Ui::Widget* rt = w->Rect()) rt->scale = {1, 1};
                       });
}

void SettingsWindow::Show(int _z, std::function<void(int)> _callback) {
    UIWindow::Show(_z, std::move(_callback));
    sliderEffectsVol->SetValue(Settings::EffectsVolume(), false);
    sliderMusicVol->SetValue(Settings::MusicVolume(), false);
    // Assigned after SetValue, so loading does not write back. Assignment replaces an earlier
    // handler, so repeated Show calls do not pile them up.
    sliderEffectsVol->onValueChanged = [](float v) { Settings::SetEffectsVolume(v); };
    sliderMusicVol->onValueChanged = [](float v) { Settings::SetMusicVolume(v); };
}

void SettingsWindow::Hide() {
    UIWindow::Hide();
    Settings::SaveSettings(false);
}

}  // namespace Darts
