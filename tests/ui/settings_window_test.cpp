// The settings window: switches and sliders write their settings and are
// saved on close, links go to the system's opener, and the abort question.
#include <nlohmann/json.hpp>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/LegalLinks.h"
#include "ui/SettingsWindow.h"
#include "ui/RecordingOpener.h"
#include "ui/UIFixture.h"

using Darts::LegalLinks;
using Darts::Settings;
using Darts::SettingsWindow;

namespace {

// Opens the settings window as a modal, taps its controls by name and reads the outcome from
// Settings, the stored preferences or the recorded links. SetUp puts a recorder in place of the
// system's opener, and results collects what the window reports when it closes. The waits of 0.3 s
// let windows finish opening or closing before the next tap or check.
class SettingsWindowTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        LegalLinks::opener = &opener;
        window = ui->ShowModal<SettingsWindow>("Settings", [this](int r) { results.push_back(r); });
        ASSERT_NE(window, nullptr);
        Run(0.3f);
    }
    void TearDown() override {
        // The opener is a global pointer to a member of this fixture, so it is cleared before that
        // member is gone.
        LegalLinks::opener = nullptr;
        UIFixture::TearDown();
    }
    Engine::GameObject& Object(const std::string& path) { return *window->gameObject().FindChild(path); }

    RecordingOpener opener;
    SettingsWindow* window = nullptr;
    std::vector<int> results;
};

TEST_F(SettingsWindowTest, SwitchesAndSlidersWriteAtOnceAndAreSavedOnClose) {
    // The old values are read first, so the test expects a change and does not depend on the
    // defaults.
    const bool fps = Settings::LimitFPS(), perfect = Settings::ShowPerfectRound();
    Tap("limitFPSToggle");
    Tap("perfectRoundToggle");
    EXPECT_EQ(Settings::LimitFPS(), !fps);
    EXPECT_EQ(Settings::ShowPerfectRound(), !perfect);
    WidgetAt<Engine::Ui::Slider>(window->gameObject(), "panel/sliderMusicVolRow/sliderMusicVol")->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Settings::MusicVolume(), 0.25f);

    Tap("close");
    Run(0.3f);
    EXPECT_EQ(results, std::vector<int>{0});
    // Read from the store after the close, which shows that the values were saved and not just
    // held in memory.
    const auto prefs = nlohmann::json::parse(rt.Store().GetString("prefs"));
    EXPECT_EQ(prefs.at("LimitFPS"), !fps);
    EXPECT_EQ(prefs.at("PerfectRound"), !perfect);
    EXPECT_FLOAT_EQ(prefs.at("MusicVolume").get<float>(), 0.25f);
}

TEST_F(SettingsWindowTest, TheSlidersShowTheSettingsWhenOpened) {
    // The setting changes while no settings window is open, so the new one has to read it on
    // opening.
    Tap("close");
    Run(0.3f);
    Settings::SetEffectsVolume(0.3f);
    auto* again = ui->ShowModal<SettingsWindow>("Settings", [](int) {});
    EXPECT_FLOAT_EQ(WidgetAt<Engine::Ui::Slider>(again->gameObject(), "panel/sliderEffectsVolRow/sliderEffectsVol")->Value(),
                    0.3f);
}

TEST_F(SettingsWindowTest, LinksOpenTheirPagesAndTheSupportMail) {
    Tap("btnTermsOfService");
    Tap("btnDataProtection");
    Tap("btnSupport");
    // The whole list is compared, so the order and number of openings count too. The space in the
    // mail's subject is written as %20.
    EXPECT_EQ(opener.opened, (std::vector<std::string>{LegalLinks::URL_TERMS, LegalLinks::URL_DATAPROTECTION,
                                                       "mailto:" + LegalLinks::SUPPORT_MAIL + "?subject=Darts%20support"}));
}

TEST_F(SettingsWindowTest, NoAbortOutsideAMatchAndTheVersionIsShown) {
    EXPECT_FALSE(CanTap("btnExit"));
    EXPECT_EQ(WidgetAt<Engine::Ui::Text>(window->gameObject(), "panel/version")->GetText(), "v" + Settings::Version());
    EXPECT_EQ(WidgetAt<Engine::Ui::Text>(window->gameObject(), "panel/playerId")->GetText(), "") << "not signed in";
}

TEST_F(SettingsWindowTest, AnsweringNoToTheAbortQuestionBringsTheWindowBack) {
    Object("panel/btnExit").SetActive(true);  // as during a match
    rt.Step();
    Tap("btnExit");
    // The window is scaled to nothing while the question is up, but it stays open and reports no
    // result.
    EXPECT_EQ(window->Rect()->scale, glm::vec2(0));
    Run(0.3f);
    Tap("button1");  // "no"
    Run(0.3f);
    EXPECT_EQ(window->Rect()->scale, glm::vec2(1));
    // After "no" the window is the current modal again, so its controls can be used as before.
    EXPECT_EQ(ui->CurrentModalView.Value(), window);

    Tap("btnExit");
    Run(0.3f);
    Tap("button0");  // "yes": the window closes with the match
    Run(0.5f);
    EXPECT_TRUE(ui->ModalStack().empty());
    // A single 0: the first answer, "no", has reported nothing.
    EXPECT_EQ(results, std::vector<int>{0});
}

}  // namespace
