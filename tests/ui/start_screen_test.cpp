// The start screen waits for the sign-in, remembers an early tap, blinks its
// prompt and fades into the tournament screens.
#include <cmath>

#include "engine/ui/Text.h"
#include "ui/StartScreen.h"
#include "ui/UIFixture.h"

using Darts::StartScreen;
using Darts::UIController;
using LoginState = Darts::StartupFlow::LoginState;

namespace {

class StartScreenTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        screen = ui->startScreenUI->GetComponent<StartScreen>();
        ASSERT_NE(screen, nullptr);
        screen->SetLoginState(&login);
        ui->SetStateImmediately(UIController::State::START_SCREEN);
        prompt = WidgetAt<Engine::Ui::Text>(screen->gameObject(), "pressKey");
    }
    void TapScreen() { Engine::Ui::TapAt(rt, {270, 480}); }

    Engine::Rx::Property<LoginState> login{LoginState::NONE};
    StartScreen* screen = nullptr;
    Engine::Ui::Text* prompt = nullptr;
};

TEST_F(StartScreenTest, ATapWhileSigningInStartsTheGameOnceThePromptTurns) {
    EXPECT_EQ(prompt->GetText(), "Signing in…");
    TapScreen();
    Run(1.0f);
    EXPECT_EQ(ui->CurrentState(), UIController::State::START_SCREEN) << "only remembered while signing in";
    EXPECT_EQ(prompt->GetText(), "Signing in…");

    login.Set(LoginState::SUCCESS);
    Run(0.15f);
    EXPECT_EQ(prompt->GetText(), "Tap to start");
    Run(0.1f);  // the wait begins and takes the early tap: the screen fades to black
    EXPECT_TRUE(blende->IsRunning());
    Run(0.5f);
    EXPECT_EQ(ui->CurrentState(), UIController::State::TOURNAMENT_VIEW);
    Run(0.6f);
    EXPECT_FALSE(blende->IsRunning());
}

TEST_F(StartScreenTest, ThePromptBlinksOncePerSecondUntilTapped) {
    login.Set(LoginState::FAIL);  // any answer ends the wait
    Run(0.25f);
    ASSERT_TRUE(screen->WaitingForTap());
    Run(0.25f);
    EXPECT_NEAR(prompt->color.a, 1.0f, 0.05f);
    Run(0.5f);  // three quarters into the blink: sin = -1
    EXPECT_NEAR(prompt->color.a, 0.0f, 0.1f);
    EXPECT_EQ(ui->CurrentState(), UIController::State::START_SCREEN);

    TapScreen();
    Run(0.6f);
    EXPECT_EQ(ui->CurrentState(), UIController::State::TOURNAMENT_VIEW);
}

TEST_F(StartScreenTest, DeactivateHidesTheSettingsButtonAndEmptiesThePrompt) {
    ui->DeactivateStartScreen();
    EXPECT_EQ(prompt->GetText(), "");
    EXPECT_FALSE(CanTap("btnSettings"));
}

}  // namespace
