/*
 * Holds the player at a prompt until the sign-in has answered and a tap has come, then moves on to
 * the tournament view. Launch starts a chain of sequences: a fixed-step check of the login state,
 * two short delays around the jingle, then WaitForTap, which blinks the prompt and calls Begin.
 * The tap listener only sets doStartGame, so a tap at any point of the chain is kept until the
 * wait reads it.
 */
#include "ui/StartScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/rx/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/AudioController.h"
#include "services/Localization.h"
#include "ui/Blende.h"
#include "ui/UIController.h"

namespace Darts {

void StartScreen::Awake() {
    UIView::Awake();
    pressKey = &Need<Engine::Ui::Text>("pressKey");
    btnSettings = &Need<Engine::Ui::Button>("btnSettings");
    tapButton = &Need<Engine::Ui::Button>("tapButton");
    pressKeyObject = &NeedObject("pressKey");
    btnSettingsObject = &NeedObject("btnSettings");
    pressKeyObject->SetActive(false);
}

void StartScreen::OnFirstActive() {
    tapButton->AddClickListener([this] { doStartGame = true; });
    btnSettings->AddClickListener([] {
        if (UIController* ui = Engine::ExistingInstance<UIController>()) ui->ShowModal("Settings", [](int) {});
    });
}

void StartScreen::Launch() {
    ClearSequences();
    SetActive(true);
    // Forgets the tap of an earlier visit, which would otherwise start the game at once.
    doStartGame = false;
    waitingForTap = false;
    pressKey->SetText(Localization::Get(Login() == LoginState::SUCCESS ? "Tap to start" : "loggingIn"));
    btnSettings->interactable = true;
    btnSettingsObject->SetActive(true);
    pressKeyObject->SetActive(true);
    pressKey->color.a = 1;
    // Checked on the fixed step against the latest answer of the sign-in.
    auto waiting = std::make_shared<bool>(true);
    AddSequence(Engine::Rx::MainThread().EveryFixedUpdate().Subscribe([this, waiting](const std::uint64_t&) {
        // Any state but NONE counts as an answer, not just SUCCESS. The flag lets the chain start
        // once, though this subscription goes on running.
        if (!*waiting || Login() == LoginState::NONE) return;
        *waiting = false;
        AddSequence(Engine::Rx::MainThread().Timer(STEP_DELAY).Subscribe([this](const Engine::Rx::Unit&) {
            AudioController::PlayMusic(showJingle, false, true);
            pressKey->SetText(Localization::Get("Tap to start"));
            AddSequence(Engine::Rx::MainThread().Timer(STEP_DELAY).Subscribe(
                [this](const Engine::Rx::Unit&) { WaitForTap(); }));
        }));
    }));
}

void StartScreen::WaitForTap() {
    waitingForTap = true;
    auto t = std::make_shared<float>(0.0f);
    AddSequence(Engine::Rx::MainThread().RunEveryFrame([this, t](float dt) {
        if (doStartGame) {
            Begin();
            return false;
        }
        // Repeats each second: full for the first half (sin is not negative, the sum is capped at
        // 1), then down to 0 at 0.75 s and back.
        pressKey->color.a = std::min(1.0f, std::sin(2.0f * 3.14159265f * *t) + 1.0f);
        *t += dt;
        return true;
    }));
    // A tap made before the wait began counts now.
    if (doStartGame) {
        // Drops the frame loop added above, which would see the same flag and call Begin a second
        // time.
        ClearSequences();
        Begin();
    }
}

void StartScreen::Begin() {
    waitingForTap = false;
    AudioController::PlaySoundEffect(startGame, 1, 0, 1, 0, false);
    AudioController::FadeOutMusic();
    pressKeyObject->SetActive(false);
    auto toTournament = [this] {
        btnSettings->interactable = false;
        if (UIController* ui = Engine::ExistingInstance<UIController>())
            ui->SetStateImmediately(UIController::State::TOURNAMENT_VIEW);
        if (Blende* b = Engine::ExistingInstance<Blende>()) b->FadeIn(FADE, {});
    };
    if (Blende* b = Engine::ExistingInstance<Blende>()) {
        // The screens change under full black; the fade back in starts only after the switch.
        b->FadeOut(FADE, toTournament);
    } else {
        toTournament();
    }
}

void StartScreen::OnDisable() {
    ClearSequences();
    waitingForTap = false;
}

// Blanks the prompt and hides the settings button but leaves the screen's object active; Launch
// restores both.
void StartScreen::Deactivate() {
    ClearSequences();
    waitingForTap = false;
    btnSettingsObject->SetActive(false);
    pressKey->SetText("");
}

}  // namespace Darts
