#pragma once
// The one top-level owner of the screen: switches between the app's screens
// as a small state machine (fading through black with SetState), keeps the
// stack of modal windows over whatever screen is showing, offers message
// boxes, and passes the match controller's presentation requests on to the
// HUD. A scene singleton; main thread only; times are seconds of game time.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Instance.h"
#include "engine/rx/Subject.h"
#include "ui/IIngamePresenter.h"
#include "ui/MessageBoxType.h"

namespace Darts {

class Blende;
class SafeAreaHandler;
class StartScreen;
class UIView;
class UIWindow;

class UIController : public Engine::Singleton<UIController> {
public:
    static constexpr std::string_view ClassName = "UIController";

    enum class State : int {
        AWAIT_GDPR = 0,
        START_SCREEN = 1,
        INGAME = 2,
        TOURNAMENT_VIEW = 3,
        GAME_FINISH = 4,
        HOST_WAIT = 5,
        NONE = 6,
    };
    static constexpr int Z_START = 31000;
    static constexpr int Z_STEP = 2000;
    static constexpr float STATE_FADE = 0.5f;     // seconds to black and back in SetState
    static constexpr float STATE_GAP = 0.3f;      // seconds black between them
    static constexpr float HOST_WAIT_FADE = 0.3f;
    static constexpr float WON_PARTICLES_PAUSE = 1.5f;
    // The ad SDK's application key; the store and ads hold the one in use.
    static constexpr const char* APP_KEY = "5be1f4c3";

    // ---- scene references (configuration; set from the UI document)
    Engine::Ref<Engine::GameObject> parentCanvas;  // where modal windows are created
    Engine::Ref<Engine::GameObject> titleBackground, startScreenUI, tournamentBackground;
    Engine::Ref<Engine::GameObject> tournamentViewObject;  // the tournament main view's object
    Engine::Ref<UIView> tournamentView;                    // its view, for the manual activation
    std::string tournamentMusic = "music_menu";           // the main view's music clip
    Engine::Ref<Engine::GameObject> hudObject;             // the HUD's object
    Engine::Ref<SafeAreaHandler> safeAreaHandler;
    Engine::Ref<Blende> blende;
    Engine::Ref<Engine::GameObject> wonParticles;          // carries a UI particle emitter widget
    std::string openWindow = "window_open", closeWindow = "window_close", buttonClick = "ui_click";
    // Template names of the modal windows; ShowModal takes one of them.
    std::vector<std::string> windowTemplates;

    // Borrowed; the HUD and the winner animation register themselves and must
    // clear the registration (set null) before they go away.
    IIngamePresenter* GameUI = nullptr;
    IWinnerAnimation* winnerAnim = nullptr;

    // ---- run-time state
    Engine::Rx::Property<UIWindow*> CurrentModalView{nullptr};
    Engine::Rx::Property<State> UIState{State::NONE};
    State CurrentState() const { return currentState; }
    const std::vector<Engine::Ref<UIWindow>>& ModalStack() const { return modalStack; }
    int CurrentZ() const { return currentZ; }

    // ---- screens
    void SetStateImmediately(State state);
    // Fades to black (0.5 s), switches and calls `callback` with the new state,
    // then 0.3 s later fades back in (0.5 s).
    void SetState(State state, std::function<void(State)> callback);
    void OnHostWillExit();
    void DeactivateStartScreen();

    // ---- modal windows
    // The new window (borrowed: it lives until it closes), or null for an unknown name.
    UIWindow* ShowModal(const std::string& name, std::function<void(int)> callback);
    template <class T>
    T* ShowModal(const std::string& name, std::function<void(int)> callback) {
        return dynamic_cast<T*>(ShowModal(name, std::move(callback)));
    }
    void HideModal();
    // Closes the first open window whose object name starts with `name`.
    void HideModal(const std::string& name);
    void HideAllModals();
    void ClickOutside();
    // The back key (Escape; a phone's back button): closes the top window when a tap
    // beside it would; with no window open during a match, opens the settings window,
    // which holds the abort. Anything else: nothing.
    void Back();

    // ---- message boxes; `t` is the message, `captions` the button texts (already localized)
    void ShowMessageBox(MessageBoxType type, const std::vector<std::string>& captions, const std::string& t,
                        bool allowClickOutside, std::function<void(int)> callback);
    void ShowMessageBox(MessageBoxType type, const std::vector<std::string>& captions, const std::string& t,
                        std::function<void(int)> callback) {
        ShowMessageBox(type, captions, t, true, std::move(callback));
    }
    void ShowErrorMessage(const std::string& t, std::function<void()> callback);

    // ---- the HUD and the match
    bool IsPresentationRunning() const;
    void StopTimer();
    void ShowRoundBonus(std::function<void()> callback);
    void CheckTutorial(std::function<void()> callback);
    void ShowDartScore(const glm::vec3& pos, const BoardHitInfo& hitInfo, int bonus);
    void ShowFingerHelp(bool activate, const glm::vec3& pos);
    void ShowMessage(const std::string& s, std::function<void()> callback);
    void LaunchWinnerAnimation(const std::string& name, int playerIndex, std::function<void()> callback);
    void ClearWinnerAnimation();
    void ShowCrossPromo(std::function<void()> callback) { callback(); }
    void LaunchWonParticles(bool start);

protected:
    void Init() override;
    void OnEnable() override;
    // Escape left over by everyone else this frame (a text field, the tuning panel) goes to Back.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Show(const Engine::Ref<Engine::GameObject>& o, bool on);
    void PlaySound(const std::string& clip);

    std::vector<Engine::Ref<UIWindow>> modalStack;
    int currentZ = Z_START;
    State currentState = State::NONE;
    bool firstActive = false;
    Engine::Rx::Subscription seqWon;
    Engine::Rx::CompositeSubscription seqs;
};

const char* ToString(UIController::State s);

}  // namespace Darts
