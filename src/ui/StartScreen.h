#pragma once
// The screen shown while the app signs in: a prompt that says "loggingIn"
// until the sign-in has an answer, then blinks "Tap to start"; a tap
// anywhere fades into the tournament screens. A tap made while signing in
// counts as soon as the prompt turns. Nodes it binds: "pressKey" (text),
// "btnSettings", "tapButton" (a full-screen button). Main thread.
#include <string>

#include "engine/rx/Subject.h"
#include "services/StartupFlow.h"
#include "ui/UIView.h"

namespace Engine::Ui {
class Button;
class Text;
}  // namespace Engine::Ui

namespace Darts {

class StartScreen : public UIView {
public:
    using LoginState = StartupFlow::LoginState;
    static constexpr float STEP_DELAY = 0.1f;  // seconds between the answer, the jingle and the wait
    static constexpr float FADE = 0.5f;        // seconds to black and back

    std::string startGame = "start_game";   // clip of the tap
    std::string showJingle = "show_jingle";  // music when the prompt appears

    // The sign-in state to wait on (borrowed; it must outlive the screen or be
    // cleared first). None: the screen waits as if signing in.
    void SetLoginState(const Engine::Rx::Property<LoginState>* state) { loginState = state; }

    void Init() {}
    void Launch();
    void Deactivate();
    bool WaitingForTap() const { return waitingForTap; }
    bool StartRequested() const { return doStartGame; }

protected:
    void Awake() override;
    void OnFirstActive() override;
    // Leaving the screen ends its wait: nothing of it runs behind other screens.
    void OnDisable() override;

private:
    LoginState Login() const { return loginState ? loginState->Value() : LoginState::NONE; }
    void WaitForTap();
    void Begin();

    Engine::Ui::Text* pressKey = nullptr;
    Engine::Ui::Button* btnSettings = nullptr;
    Engine::Ui::Button* tapButton = nullptr;
    Engine::GameObject* pressKeyObject = nullptr;
    Engine::GameObject* btnSettingsObject = nullptr;
    const Engine::Rx::Property<LoginState>* loginState = nullptr;
    bool doStartGame = false;
    bool waitingForTap = false;
};

}  // namespace Darts
