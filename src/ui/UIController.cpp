/*
 * Switches the game between its screens and runs the stack of modal windows above them.
 * SetStateImmediately shows and hides the objects of a state and publishes it last; SetState wraps
 * that in a fade. ShowModal creates a window from a template and pushes it, the HideModal calls
 * take it off again, and CurrentModalView announces the top one. The HUD calls pass through to
 * GameUI, and those with a callback run it at once when there is no GameUI, so the game does not
 * stall.
 */
#include "ui/UIController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/rx/Scheduler.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/WidgetNode.h"
#include "services/AudioController.h"
#include "services/Localization.h"
#include "ui/MessageBox.h"
#include "ui/Blende.h"
#include "ui/SafeAreaHandler.h"
#include "ui/SettingsWindow.h"
#include "ui/StartScreen.h"
#include "ui/UIView.h"
#include "ui/UIWindow.h"

namespace Darts {

const char* ToString(UIController::State s) {
    switch (s) {
        case UIController::State::AWAIT_GDPR: return "AWAIT_GDPR";
        case UIController::State::START_SCREEN: return "START_SCREEN";
        case UIController::State::INGAME: return "INGAME";
        case UIController::State::TOURNAMENT_VIEW: return "TOURNAMENT_VIEW";
        case UIController::State::GAME_FINISH: return "GAME_FINISH";
        case UIController::State::HOST_WAIT: return "HOST_WAIT";
        case UIController::State::NONE: return "NONE";
    }
    // Reached only for a value outside the enum, since the switch covers its named states.
    return "NONE";
}

void UIController::Init() {}

void UIController::OnEnable() {
    // The first enable alone enters the consent state; enabling the object again later must not
    // throw the player back to it.
    if (firstActive) return;
    firstActive = true;
    SetStateImmediately(State::AWAIT_GDPR);
}

void UIController::OnDestroy() {
    // The timers capture this controller or its widgets, so they are ended before the base class
    // takes the singleton down.
    seqWon.Dispose();
    seqs.Dispose();
    Engine::Singleton<UIController>::OnDestroy();
}

void UIController::Show(const Engine::Ref<Engine::GameObject>& o, bool on) {
    if (Engine::GameObject* g = o.Get()) g->SetActive(on);
}

void UIController::PlaySound(const std::string& clip) {
    if (!clip.empty()) AudioController::PlaySoundEffect(clip, 1, 0, 1, 0, false);
}

// ---- screens ------------------------------------------------------------------

void UIController::SetStateImmediately(State state) {
    Engine::Log::Info(std::string("SS IMMEDIATELY: ") + ToString(state) + " " + ToString(currentState));
    // Runs only when really leaving the match; INGAME to INGAME skips the clean-up and goes
    // straight to Initialize again.
    if (state != State::INGAME && currentState == State::INGAME && GameUI) GameUI->CleanUp();

    // Shared by the consent and start screens, so it stays up when one follows the other.
    Show(titleBackground, state == State::AWAIT_GDPR || state == State::START_SCREEN);
    Show(startScreenUI, state == State::START_SCREEN);
    Show(tournamentBackground, state == State::TOURNAMENT_VIEW);
    Show(tournamentViewObject, state == State::TOURNAMENT_VIEW);
    if (UIView* v = tournamentView.Get()) v->SetActive(state == State::TOURNAMENT_VIEW);

    switch (state) {
        case State::START_SCREEN:
            Show(hudObject, false);
            if (SafeAreaHandler* s = safeAreaHandler.Get()) s->SetHorizontalSymmetry(true);
            if (Engine::GameObject* o = startScreenUI.Get())
                if (StartScreen* screen = o->GetComponent<StartScreen>()) {
                    screen->Init();
                    // The object was switched on above, before Launch binds its sequences to the
                    // screen.
                    screen->Launch();
                }
            break;
        case State::INGAME:
            if (SafeAreaHandler* s = safeAreaHandler.Get()) s->SetHorizontalSymmetry(false);
            Show(hudObject, true);
            if (GameUI) GameUI->Initialize(false);
            break;
        case State::TOURNAMENT_VIEW:
            AudioController::PlayMusic(tournamentMusic, true, true);
            Show(hudObject, false);
            break;
        case State::HOST_WAIT:
            if (Blende* b = blende.Get()) {
                // The fade ends later, so the HUD is held by a Ref that turns null if the object
                // is destroyed meanwhile. Nothing here fades back in; OnHostWillExit does.
                Engine::Ref<Engine::GameObject> hud = hudObject;
                b->FadeOut(HOST_WAIT_FADE, [hud] {
                    if (Engine::GameObject* g = hud.Get()) g->SetActive(false);
                });
            }
            break;
        case State::AWAIT_GDPR:
            // The consent window opens in this state: the safe area must be fitted already.
            if (SafeAreaHandler* s = safeAreaHandler.Get()) s->SetHorizontalSymmetry(true);
            break;
        case State::GAME_FINISH:
        case State::NONE: break;
    }
    // Changed last: until here currentState is still the old state, which the log and the clean-up
    // test need, and observers of UIState find the new screen already set up.
    currentState = state;
    UIState.Set(state);
}

// Fades to black, switches, runs the callback while still black, then waits STATE_GAP before
// fading in. The callback must not be empty, since calling an empty std::function throws.
void UIController::SetState(State state, std::function<void(State)> callback) {
    Blende* b = blende.Get();
    if (!b) {
        // No fader in this scene: switch at once, the callback still comes after the switch.
        SetStateImmediately(state);
        callback(state);
        return;
    }
    b->FadeOut(STATE_FADE, [this, state, callback = std::move(callback)] {
        SetStateImmediately(state);
        callback(state);
        seqs.Add(Engine::Rx::MainThread().Timer(STATE_GAP).Subscribe([this](const Engine::Rx::Unit&) {
            if (Blende* f = blende.Get()) f->FadeIn(STATE_FADE, {});
        }));
    });
}

void UIController::OnHostWillExit() {
    Engine::Log::Info("HOST EXIT");
    SetStateImmediately(State::START_SCREEN);
    // Lifts the black that HOST_WAIT may have left.
    if (Blende* b = blende.Get()) b->FadeIn(0.1f, {});
}

void UIController::DeactivateStartScreen() {
    if (Engine::GameObject* o = startScreenUI.Get())
        if (StartScreen* s = o->GetComponent<StartScreen>()) s->Deactivate();
}

// ---- modal windows ------------------------------------------------------------

UIWindow* UIController::ShowModal(const std::string& name, std::function<void(int)> callback) {
    Engine::Log::Info("SHOW MODAL: " + name);
    Engine::Runtime& rt = Engine::Runtime::Current();
    // A window opens only if it is both listed on this controller and known to the template store.
    // On any failure the result is null and the callback is not run, so a caller waiting for an
    // answer has to supply one itself.
    const bool listed = std::find(windowTemplates.begin(), windowTemplates.end(), name) != windowTemplates.end();
    Engine::GameObject* parent = parentCanvas.Get();
    if (!listed || !rt.Templates().Has(name) || !parent) {
        Engine::Log::Error("ERROR: modal view [" + name + "] not found!");
        return nullptr;
    }
    Engine::GameObject* object = rt.Templates().Instantiate(name, rt.GetScene(), &parent->transform());
    UIWindow* window = object ? object->GetComponent<UIWindow>() : nullptr;
    if (!window) {
        Engine::Log::Error("ERROR: modal view [" + name + "] not found!");
        // The template was created but carries no UIWindow; it is removed at once so that no stray
        // object stays on the canvas.
        if (object) rt.GetScene().DestroyImmediate(*object);
        return nullptr;
    }
    // A window's own opening sound takes precedence over the common one.
    PlaySound(window->openSFX.empty() ? openWindow : window->openSFX);
    if (Engine::Ui::Widget* w = window->Rect()) {
        w->rotation = 0;
        w->scale = {1, 1};
    }
    window->PrepareShow();
    // Each window gets a higher z than the one opened before it. Hiding does not lower the value
    // again, so a new window lands above one that is still closing.
    currentZ += Z_STEP;
    window->Show(currentZ, std::move(callback));
    window->ShowAnimation();
    modalStack.emplace_back(window);
    // Notified after the push, so observers find the window already on the stack.
    CurrentModalView.SetValueAndForceNotify(window);
    return window;
}

void UIController::HideModal() {
    Engine::Log::Info("HIDE MODAL");
    // Windows destroyed without being hidden leave empty Refs behind; removing them first makes
    // sure the last entry is a living window.
    std::erase_if(modalStack, [](const Engine::Ref<UIWindow>& w) { return !w; });
    if (modalStack.empty()) return;
    UIWindow* top = modalStack.back().Get();
    modalStack.pop_back();
    CurrentModalView.Set(modalStack.empty() ? nullptr : modalStack.back().Get());
    PlaySound(closeWindow);
    // Comes last, so whatever hiding sets off, such as opening another window, already sees this
    // one off the stack.
    top->Hide();
}

void UIController::HideModal(const std::string& name) {
    // Matches by prefix: "Settings" finds an object named "Settings 2" but not "My Settings". Only
    // one window is hidden per call.
    auto starts = [&name](UIWindow* w) { return w && w->gameObject().Name().rfind(name, 0) == 0; };
    if (starts(CurrentModalView.Value())) {
        HideModal();
        return;
    }
    // The window lies below the top, so the search runs from the bottom up. CurrentModalView stays
    // as it is and no closing sound is played.
    for (auto it = modalStack.begin(); it != modalStack.end(); ++it) {
        UIWindow* w = it->Get();
        if (!starts(w)) continue;
        // The pointer was taken before the erase, which invalidates the iterator; the return below
        // ends the loop before it could be used again.
        modalStack.erase(it);
        w->Hide();
        return;
    }
}

void UIController::HideAllModals() {
    Engine::Log::Info("HIDE ALL MODALS");
    std::erase_if(modalStack, [](const Engine::Ref<UIWindow>& w) { return !w; });
    while (!modalStack.empty()) HideModal();
}

void UIController::LateUpdate() {
    if (Engine::Runtime::Current().GetInput().ConsumeKeyPress(Engine::Key::ESCAPE)) Back();
}

void UIController::Back() {
    std::erase_if(modalStack, [](const Engine::Ref<UIWindow>& w) { return !w; });
    if (!modalStack.empty()) {
        UIWindow* top = modalStack.back().Get();
        // A window that a tap beside it cannot close (the consent, a box that wants an
        // answer) cannot be left with the back key either.
        if (top->allowClickOutside && !top->IsHiding() && top->IsShown()) HideModal();
        // The key is used up even if the window stays open, so it never reaches the match behind
        // it.
        return;
    }
    // With no window open, the key brings up the settings during a running match, where the abort
    // button is; elsewhere it does nothing.
    if (currentState == State::INGAME && SettingsWindow::MatchRunning()) ShowModal("Settings", [](int) {});
}

void UIController::ClickOutside() {
    if (UIWindow* w = CurrentModalView.Value()) w->ClickOutside();
}

// ---- the HUD ------------------------------------------------------------------

bool UIController::IsPresentationRunning() const {
    // Without a GameUI, or with its view inactive, the answer is "running": the HUD is not ready
    // for the game to go on.
    if (!GameUI) return true;
    return GameUI->IsPresentationRunning() || !GameUI->IsViewActive();
}

void UIController::StopTimer() {
    if (GameUI) GameUI->StopTimer();
}

void UIController::ShowRoundBonus(std::function<void()> callback) {
    if (GameUI) {
        GameUI->ShowRoundBonus(std::move(callback));
        return;
    }
    Engine::Log::Warning("NO INGAME UI: ROUND BONUS");
    // The game goes on from this callback, so it must run even when nothing can be shown.
    callback();
}

void UIController::CheckTutorial(std::function<void()> callback) {
    if (GameUI) {
        GameUI->CheckTutorial(std::move(callback));
        return;
    }
    Engine::Log::Warning("NO INGAME UI: TUTORIAL");
    callback();
}

void UIController::ShowDartScore(const glm::vec3& pos, const BoardHitInfo& hitInfo, int bonus) {
    if (GameUI) GameUI->ShowDartScore(pos, hitInfo, bonus);
}

void UIController::ShowFingerHelp(bool activate, const glm::vec3& pos) {
    if (GameUI) GameUI->ShowFingerHelp(activate, pos);
}

void UIController::ShowMessage(const std::string& s, std::function<void()> callback) {
    if (GameUI) {
        GameUI->RunMessagePresentation(s, std::move(callback));
        return;
    }
    Engine::Log::Warning("NO INGAME UI: MESSAGE " + s);
    callback();
}

void UIController::LaunchWinnerAnimation(const std::string& name, int playerIndex, std::function<void()> callback) {
    if (winnerAnim) {
        winnerAnim->Launch(name, playerIndex, std::move(callback));
        return;
    }
    Engine::Log::Warning("NO WINNER ANIMATION: " + name);
    // As with the HUD calls, a missing animation counts as finished.
    callback();
}

void UIController::ClearWinnerAnimation() {
    if (winnerAnim) winnerAnim->Reset();
}

void UIController::LaunchWonParticles(bool start) {
    Engine::GameObject* o = wonParticles.Get();
    auto* emitter = o ? Engine::Ui::WidgetNode::Of<Engine::Ui::ParticleEmitter>(*o) : nullptr;
    // Ends the timer of an earlier start, which would otherwise cut the new burst short.
    seqWon.Dispose();
    if (!emitter) return;
    if (!start) {
        // Stopping on request also clears the particles in flight, whereas the timer below only
        // ends the emission and lets them live out their time.
        emitter->emitting = false;
        emitter->Clear();
        return;
    }
    o->SetActive(true);
    emitter->emitting = true;
    std::weak_ptr<const void> life = emitter->LifeToken();
    seqWon = Engine::Rx::MainThread().Timer(WON_PARTICLES_PAUSE).Subscribe([emitter, life](const Engine::Rx::Unit&) {
        if (!life.expired()) emitter->emitting = false;
    });
}

}  // namespace Darts

namespace Darts {

void UIController::ShowMessageBox(MessageBoxType type, const std::vector<std::string>& captions, const std::string& t,
                                  bool allowClickOutside, std::function<void(int)> callback) {
    auto* box = ShowModal<MessageBox>("MessageBox", std::move(callback));
    if (!box) return;
    // Set once the window exists, replacing the template's value; Back obeys it as well.
    box->allowClickOutside = allowClickOutside;
    box->SetData(type, captions, t);
}

void UIController::ShowErrorMessage(const std::string& t, std::function<void()> callback) {
    // The button index is dropped: however the box is answered, the caller only learns that it is
    // done.
    auto* box = ShowModal<MessageBox>("MessageBox", [callback = std::move(callback)](int) { callback(); });
    if (!box) return;
    box->SetData(MessageBoxType::ERROR, {Localization::Get("ok")}, t);
}

}  // namespace Darts
