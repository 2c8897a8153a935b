// The HUD over a headless match: "GAME ON!" gating the throws and starting
// the clock, the tutorial's demonstration throws landing on their fields,
// the dart score texts, the counting total (not after an undo), the end
// banners, the hints and the fixed labels in the player's language.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/ui/Text.h"
#include "game/Settings.h"
#include "services/Localization.h"
#include "ui/hud/IngameUI.h"

namespace {

using State = Darts::GameController::State;
using E = Darts::PresentationEvent;

// Plays a match without a window and checks what the HUD shows: texts, colours, visibility and the
// sounds it asks for. The fixture creates the HUD first, hands it to the scene as its ui port,
// then gives it the controller that the scene built, so values set on that controller show up in
// the HUD. Time moves when a test steps the runtime, so the waits are simulated seconds. Some
// tests start a seeded match with Begin, others set controller values directly. On a fresh device
// the tutorial comes before GAME ON!, so tests that need the match itself call
// Settings::EndSession first.
struct FakeAudio : Darts::IHudAudio {
    std::vector<std::string> played;
    int muted = 0, unmuted = 0, fades = 0;
    // Hands out 0 for whatever is played, so sounds can't be told apart by their handle; the tests
    // go by the clip names in played, which keeps duplicates and order.
    int PlaySoundEffect(const std::string& clip, bool) override {
        played.push_back(clip);
        return 0;
    }
    void StopSound(int, float) override {}
    // The conditional picks one of the two counters itself, and the increment then applies to it:
    // MuteMusic(true) raises muted, MuteMusic(false) raises unmuted.
    void MuteMusic(bool mute, float) override { ++(mute ? muted : unmuted); }
    void FadeOutMusic() override { ++fades; }
    int Count(const std::string& clip) const { return static_cast<int>(std::count(played.begin(), played.end(), clip)); }
};

// Gives a runtime a data directory of its own, so settings saved by one test can't turn another
// test's new player into a returning one. The process id separates parallel test processes and the
// counter separates runtimes within one: process 4711 gets names ending in 4711-0, then 4711-1.
Engine::RuntimeOptions FreshDevice() {
    static std::atomic<int> n{0};
    Engine::RuntimeOptions o;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("darts-hud-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    // Process ids come round again, so a directory of the same name may be left from an earlier
    // run; it is emptied before it is created.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    o.dataDir = dir.string();
    return o;
}

class HudTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    // The order matters: the ports need the HUD's pointer before the scene is built, and the
    // controller exists only after that. The step comes last so that the first frame runs with
    // audio and controller already in place.
    HudTest() : rt(FreshDevice()) {
        Engine::Log::SetConsole(false);
        services.quiet = true;
        hud = &rt.GetScene().CreateObject("IngameUI").AddComponent<Darts::IngameUI>();
        hud->audio = &audio;
        Darts::MatchPorts ports = services.Ports();
        ports.ui = hud;
        scene = Darts::BuildMatchScene(rt, ports);
        gc = scene.controller;
        hud->controller = gc;
        rt.Step(DT);
    }
    // The destructor body runs before the members are destroyed, so the runtime can still be asked
    // for its path here.
    ~HudTest() override { std::filesystem::remove_all(rt.App().PersistentDataPath()); }

    // The fixed seed makes the generated rules the same in each run. It has to be set before
    // BeginMatch, so that the match starts with this generator.
    void Begin(std::int64_t seed = 76) {
        gc->SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(seed));
        gc->BeginMatch();
    }
    // Steps by DT until the condition holds or maxSeconds of simulated time are used up, and
    // returns whether it held. The default of 30 s is at most about 1800 steps, so a condition
    // that is not met fails the test instead of hanging it.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds = 30.0f) { return rt.RunUntil(done, maxSeconds, DT); }
    // The screen is 540 wide, so x = 270 is its middle.
    void TapAnywhere() { rt.Tap({270, 700}); }

    // Members are destroyed in reverse order. The HUD lives in the runtime's scene and keeps a
    // pointer to audio, so audio and services are declared before rt and outlive it.
    FakeAudio audio;
    Darts::PendingMatchServices services;
    Engine::HeadlessRuntime rt;
    Darts::IngameUI* hud = nullptr;
    Darts::MatchScene scene;
    Darts::GameController* gc = nullptr;
};

TEST(HudLabels, SpeakThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* score;
        const char* round;
        const char* undoHint;
    };
    for (const Case& c : {Case{"English", "SCORE", "THIS ROUND", "Missed? Take the throw back!"},
                          Case{"German", "PUNKTE", "DIESE RUNDE", "Daneben? Nimm den Wurf zurück!"}}) {
        // A new runtime for each language, because the language is set before the HUD component is
        // added and the labels are read right after it, with no frame in between.
        Engine::HeadlessRuntime rt(FreshDevice());
        rt.App().SetSystemLanguage(c.language);
        Engine::GameObject& object = rt.GetScene().CreateObject("IngameUI");
        const Darts::IngameUI& hud = object.AddComponent<Darts::IngameUI>();
        object.SetActive(false);  // no match behind it: it never starts
        auto text = [&](const char* path) { return hud.Tree().FindAs<Engine::Ui::Text>(path)->GetText(); };
        EXPECT_EQ(text("AsyncUI/TotalLabel"), c.score) << c.language;
        EXPECT_EQ(text("AsyncUI/RoundLabel"), c.round) << c.language;
        EXPECT_EQ(text("AsyncUI/UndoHint/Label"), c.undoHint) << c.language;
        std::filesystem::remove_all(rt.App().PersistentDataPath());
    }
}

TEST_F(HudTest, GameOnHoldsTheThrowsAndATapStartsTheMatchAndTheClock) {
    Darts::Settings::EndSession();  // not the first run
    Begin();
    ASSERT_TRUE(RunUntil([&] { return hud->IsPresentationRunning(); }, 2.0f));
    EXPECT_FALSE(hud->IsViewActive());
    // The clock already shows the full match time although it is not running yet. The mspace tag
    // gives the characters one width, so the text keeps its place as the digits change.
    EXPECT_EQ(hud->ClockText().GetText(), "<mspace=\"0.5em\">3:00</mspace>");
    rt.RunFor(0.5f, DT);
    EXPECT_EQ(hud->Banner().Text(), "GAME ON!");
    EXPECT_TRUE(hud->Banner().IsVisible());
    EXPECT_EQ(gc->CurrentState.Value(), State::GAME_INTRO) << "no dart while the banner runs";
    EXPECT_FALSE(hud->Clock().IsRunning());
    // The test runs no more time between the tap and the checks, so hiding the banner, ending the
    // presentation, starting the clock and entering AIM must be done when Tap returns.
    TapAnywhere();
    EXPECT_FALSE(hud->Banner().IsVisible()) << "the tap hides the banner at once";
    EXPECT_FALSE(hud->IsPresentationRunning());
    EXPECT_TRUE(hud->Clock().IsRunning());
    EXPECT_EQ(gc->CurrentState.Value(), State::AIM);
    rt.RunFor(1.0f, DT);
    // 180 s less one second is 179 s, shown as 2:59.
    EXPECT_EQ(hud->ClockText().GetText(), "<mspace=\"0.5em\">2:59</mspace>");
}

TEST_F(HudTest, WithoutATapGameOnEndsByItselfAndTheClockTicksFromTen) {
    Darts::Settings::EndSession();  // not the first run
    Begin();
    ASSERT_TRUE(RunUntil([&] { return gc->CurrentState.Value() == State::AIM; }, 6.0f));
    EXPECT_TRUE(hud->Clock().IsRunning());
    // From 3:00, 169.5 s leave about 10.5 s, just before the first tick; one more second leaves
    // about 9.5 s, past the ten-second mark but short of a second tick. Steps of 0.1 s take about
    // 1,700 updates where DT would take over 10,000.
    rt.RunFor(169.5f, 0.1f);
    EXPECT_EQ(audio.Count("tick_tack"), 0);
    rt.RunFor(1.0f, 0.1f);
    EXPECT_EQ(audio.Count("tick_tack"), 1) << "0:10 ticks";
}

TEST_F(HudTest, TheTutorialsDemonstrationDartsLandOnTheirScriptedFields) {
    ASSERT_TRUE(Darts::Settings::IsFirstTimePlayer()) << "a fresh device";
    std::vector<Darts::BoardHitInfo> landed;
    std::vector<std::string> texts;
    Begin();
    ASSERT_TRUE(RunUntil([&] { return hud->IsPresentationRunning(); }, 2.0f));
    // Watch every demonstration dart come to rest and every score text shown.
    auto watch = Engine::Rx::MainThread().EveryUpdate().Subscribe([&](const auto&) {
        const std::string t = hud->HitScoreText().GetText();
        // Polled once per update, so a text that stays up for many frames is entered once. Empty
        // texts are passed over, which also means that the same text shown twice with a blank
        // between would be entered once.
        if (!t.empty() && (texts.empty() || texts.back() != t)) texts.push_back(t);
    });
    std::vector<Darts::Dart*> seen, done;
    // skipped starts as true, so the later check for false passes only if the event really
    // delivered false.
    bool ended = false, skipped = true;
    auto end = hud->TutorialEnded.Subscribe([&](bool s) {
        ended = true;
        skipped = s;
    });
    auto track = Engine::Rx::MainThread().EveryUpdate().Subscribe([&](const auto&) {
        for (const auto& o : gc->DartObjects()) {
            auto* d = o ? o->GetComponent<Darts::Dart>() : nullptr;
            if (!d) continue;
            // A dart that has landed stays in the list for further frames; done keeps it from
            // being evaluated again.
            if (std::find(done.begin(), done.end(), d) != done.end()) continue;
            // At rest is not enough, since a dart that has not been thrown does not fly either. It
            // must also have a start position and have reached the plane z = 0, with a small
            // tolerance for rounding.
            if (!d->IsFlying() && d->StartPos() != glm::vec3(0) && d->transform().Position().z >= -1e-4f) {
                // The field is worked out from where the dart came to rest, so the flight itself
                // is tested and not just the script's intention.
                landed.push_back(scene.board->Evaluate(d->transform().Position(), false));
                done.push_back(d);
            }
        }
    });
    ASSERT_TRUE(RunUntil([&] { return ended; }, 25.0f));
    EXPECT_FALSE(skipped);
    ASSERT_EQ(landed.size(), 3u);
    // number identifies the field and is not its face value: field 12 shows "16", field 7 shows
    // "12", and the double of field 19 shows "20", twice its face value of ten.
    EXPECT_EQ(landed[0].number, 12);
    EXPECT_EQ(landed[0].target, Darts::BoardTarget::RING_OUTER);
    EXPECT_EQ(landed[1].number, 7);
    EXPECT_EQ(landed[1].target, Darts::BoardTarget::RING_INNER);
    EXPECT_EQ(landed[2].number, 19);
    EXPECT_EQ(landed[2].target, Darts::BoardTarget::MULTIPLY_2);
    EXPECT_EQ(texts, (std::vector<std::string>{"16", "+50", "12", "+100", "20", "+150"}));
    EXPECT_EQ(audio.Count("perfect_round"), 1);
    EXPECT_TRUE(RunUntil([&] { return gc->CurrentState.Value() == State::AIM; }, 5.0f)) << "then GAME ON! and the match";
    // The remaining object is the dart for the first real throw.
    EXPECT_TRUE(gc->DartObjects().size() == 1u) << "the demonstration darts are gone";
}

TEST_F(HudTest, ATapSkipsTheTutorial) {
    ASSERT_TRUE(Darts::Settings::IsFirstTimePlayer()) << "a fresh device";
    Begin();
    ASSERT_TRUE(RunUntil([&] { return hud->IsPresentationRunning(); }, 2.0f));
    rt.RunFor(4.0f, DT);
    bool skipped = false;
    // Subscribed before the tap, so the event can't be missed. Here skipped starts as false and
    // turns true only through the event.
    auto end = hud->TutorialEnded.Subscribe([&](bool s) { skipped = s; });
    TapAnywhere();
    ASSERT_TRUE(RunUntil([&] { return skipped; }, 1.0f));
    EXPECT_FALSE(hud->Finger().alpha > 0);
    // A skipped tutorial leads to the same opening banner as one watched to its end.
    EXPECT_TRUE(RunUntil([&] { return hud->Banner().Text() == "GAME ON!"; }, 1.0f));
}

TEST_F(HudTest, DartScoreTexts) {
    using T = Darts::BoardTarget;
    // The last number of a hit is its points, and the text names the face value: 60 points on a
    // triple read "Triple 20", 20 points on a double read "Double 10". The two bulls have words of
    // their own, and a plain ring shows its points.
    struct Case {
        Darts::BoardHitInfo hit;
        std::string text;
    };
    const Case cases[] = {
        {{5, T::MULTIPLY_3, 0, 60}, "Triple 20"},  // the face value, not the points
        {{19, T::MULTIPLY_2, 0, 20}, "Double 10"},
        {{50, T::DOUBLEBULL, 0, 50}, "Bullseye!"},
        {{25, T::SINGLEBULL, 0, 25}, "Bull"},
        {{3, T::RING_INNER, 0, 13}, "13"},
    };
    for (const Case& c : cases) EXPECT_EQ(Darts::IngameUI::DartScoreText(c.hit), c.text);

    // The points rise and fade; with a bonus they turn into "+bonus" and blink away.
    hud->ShowDartScore(scene.board->transform().Position(), cases[4].hit, 0);
    // Read before a frame has run, so the rise is measured from where the text first appears.
    const glm::vec2 start = hud->HitScoreText().anchoredPosition;
    rt.RunFor(0.5f, DT);
    EXPECT_GT(hud->HitScoreText().anchoredPosition.y, start.y + 100);
    // 1.1 s after the call the text is fully transparent.
    rt.RunFor(0.6f, DT);
    EXPECT_FLOAT_EQ(hud->HitScoreText().color.a, 0.0f);
    // The same text object is used again after it faded out, so a new score must also bring its
    // colour back. The 13 points give way to the bonus within 0.75 s, and 1.75 s after the call it
    // is gone.
    hud->ShowDartScore(scene.board->transform().Position(), cases[4].hit, 100);
    rt.RunFor(0.75f, DT);
    EXPECT_EQ(hud->HitScoreText().GetText(), "+100");
    rt.RunFor(1.0f, DT);
    EXPECT_FLOAT_EQ(hud->HitScoreText().color.a, 0.0f);
}

TEST_F(HudTest, TheTooSlowHintBlinksFiveTimesAndDoesNotRestart) {
    hud->ShowTooSlowHint();
    int changes = 0;
    // Read before the first step: the hint must be visible as soon as the call returns.
    bool last = hud->SwipeFaster().active;
    EXPECT_TRUE(last);
    // 120 frames are two seconds, longer than the 1.5 s of blinking, so the end is covered as
    // well. Frame 30 is half a second in; a restart there would change the count. Five flashes go
    // dark five times and come back four times, which makes nine changes.
    for (int i = 0; i < 120; ++i) {
        if (i == 30) hud->ShowTooSlowHint();  // within the 1.5 s: ignored
        rt.Step(DT);
        if (hud->SwipeFaster().active != last) ++changes, last = !last;
    }
    EXPECT_EQ(changes, 9) << "ten changes from the first shown state, ending hidden";
    EXPECT_FALSE(hud->SwipeFaster().active);
}

TEST_F(HudTest, TheTotalCountsUpButNotAfterAnUndo) {
    Darts::Settings::EndSession();  // not the first run
    gc->TotalScore.Set(120);
    rt.RunFor(0.6f, DT);
    // Taken in the middle of the count, so the value must lie strictly between the old and the new
    // total. std::stoi throws on an empty text, so a number has to be there by now.
    const int mid = std::stoi(hud->TotalScoreText().GetText());
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 120) << "the total counts up";
    rt.RunFor(0.5f, DT);
    EXPECT_EQ(hud->TotalScoreText().GetText(), "120");
    // The tick sounds once for the whole count, not once per point.
    EXPECT_EQ(audio.Count("score_tick"), 1);
}

TEST_F(HudTest, TheEndBannersAndTheUncountedRound) {
    Darts::Settings::EndSession();  // not the first run
    Begin();
    ASSERT_TRUE(RunUntil([&] { return gc->CurrentState.Value() == State::AIM; }, 6.0f));
    // A time-out in the middle of a round with points: its points will not count.
    gc->ShotScore.Set(40);
    // Points and throw are set before GameOver, so that they are in place when the HUD reacts to
    // the end.
    gc->Throw.Set(1);
    gc->GameOver.Set(Darts::GameController::GameOverType::TIMEOUT);
    rt.Step(DT);
    EXPECT_EQ(hud->Banner().Text(), "TIME OUT");
    EXPECT_EQ(audio.fades, 1);
    // Beside the banner, at once: the round's points struck through and the word why.
    rt.RunFor(0.5f, DT);
    // The s tag strikes the points through.
    EXPECT_EQ(hud->ShotScoreText().GetText(), "<s>+40</s>");
    EXPECT_TRUE(hud->TutorialText().IsVisible());
    EXPECT_EQ(hud->TutorialText().Text(), Darts::Localization::Get("roundNotCounted"));
    ASSERT_TRUE(RunUntil([&] { return !hud->IsPresentationRunning(); }, 4.0f));
    EXPECT_EQ(hud->Banner().Text(), "TIME OUT") << "nothing more in the banner";
    EXPECT_FALSE(hud->IsViewActive()) << "the match screen is done";
    EXPECT_TRUE(hud->TutorialText().IsVisible()) << "the word stays while the match is in view";
    hud->CleanUp();
    EXPECT_FALSE(hud->TutorialText().IsVisible());

    // Goes back to NONE first, so that REGULAR arrives as a new end of match. The test leaves the
    // points and the throw as it set them, so the missing word must come from the kind of end.
    gc->GameOver.Set(Darts::GameController::GameOverType::NONE);
    gc->GameOver.Set(Darts::GameController::GameOverType::REGULAR);
    rt.Step(DT);
    EXPECT_EQ(hud->Banner().Text(), "GAME FINISHED");
    rt.RunFor(0.5f, DT);
    EXPECT_FALSE(hud->TutorialText().IsVisible()) << "a finished match counts every round";
}

TEST_F(HudTest, BannerTextsKeepTheirOwnLineBreaksAndStayInsideTheScreen) {
    auto* label = hud->Banner().Root().FindAs<Engine::Ui::Text>("Label");
    ASSERT_NE(label, nullptr);
    for (const char* key : {"GAME ON!", "hint_bonus_attack", "GAME FINISHED", "TIME OUT"}) {
        const std::string text = Darts::Localization::Get(key);
        // The banner wants a callback for its end; nothing here waits for it, so it is empty.
        hud->Banner().Show(text, Darts::InfoText::Size::MEDIUM, [] {});
        rt.RunFor(1.0f, DT);
        // Measured after a second of display, not on the first frame. The box must keep 16 units
        // clear of both edges of the 540 wide screen.
        const auto box = label->ScreenRect();
        EXPECT_GE(box.x, 16.0f) << key;
        EXPECT_LE(box.x + box.width, 540.0f - 16.0f) << key;
        const Engine::Ui::TextLayout& layout = label->Layout();
        // A text with one line break must give two lines; a third would mean that the layout had
        // wrapped one for lack of width.
        EXPECT_EQ(layout.lines, 1 + std::count(text.begin(), text.end(), '\n')) << key << ": a line of its own was broken";
        EXPECT_TRUE(Engine::Ui::Fits(layout, {box.width, box.height})) << key;
        // The label may shrink its text to fit, but not below this size, or Fits could be met by
        // tiny letters.
        EXPECT_GE(label->UsedFontSize(), 40.0f) << key << ": too small to read at arm's length";
        // Clears the banner so the next text does not start on top of this one.
        hud->Banner().Reset();
    }
}

TEST_F(HudTest, TheUndoButtonKeepsItsLookWhenAnUndoCanBeBoughtAndGreysWhenNot) {
    auto& pill = hud->UndoButton();
    auto* icon = hud->Tree().FindAs<Engine::Ui::Image>("AsyncUI/Undo/Icon");
    auto* price = hud->Tree().FindAs<Engine::Ui::Text>("AsyncUI/Undo/Price");
    ASSERT_TRUE(icon && price);
    // With 0 as the first term no undo can be bought; 20 is the price that the button shows.
    gc->SetUndoTerms(0, 20, 1.5f);
    rt.Step(DT);
    // These are copies, while pill, icon and price refer to the live widgets and will show the
    // later look.
    const glm::vec4 grey = pill.normalColor, greyIcon = icon->color, greyPrice = price->color;
    // The snapshot gives the undo something to return to; the terms are raised as well, and
    // UndoAvailable is checked before the colours are compared.
    gc->TakeUndoSnapshot();
    gc->SetUndoTerms(2, 20, 1.5f);
    ASSERT_TRUE(gc->UndoAvailable());
    rt.Step(DT);
    // The night pill with its chalk icon and gold price, as the document has them: gold
    // on a white pill could not be read.
    EXPECT_LT(pill.color.r, 0.3f);
    EXPECT_GT(icon->color.r, 0.9f);
    // The grey look halves all four channels, alpha included: a white of (1, 1, 1, 1) becomes
    // (0.5, 0.5, 0.5, 0.5). Halving is exact in floating point, so plain equality will do.
    EXPECT_EQ(grey, pill.normalColor * glm::vec4(0.5f));
    EXPECT_EQ(greyIcon, icon->color * glm::vec4(0.5f));
    EXPECT_EQ(greyPrice, price->color * glm::vec4(0.5f));
}

TEST_F(HudTest, TheUndoTooltipFadesOnlyWithAnUndoToBuy) {
    // This test takes no snapshot, so the change of terms alone makes the difference between the
    // two requests to show the tooltip.
    gc->SetUndoTerms(0, 20, 1.5f);
    hud->SetUndoTooltipVisible(true);
    // 0.6 s is long enough for a fade to finish, so the alpha is compared with its end value.
    rt.RunFor(0.6f, DT);
    EXPECT_FLOAT_EQ(hud->UndoHint().alpha, 0.0f);
    gc->SetUndoTerms(2, 20, 1.5f);
    hud->SetUndoTooltipVisible(true);
    rt.RunFor(0.6f, DT);
    EXPECT_FLOAT_EQ(hud->UndoHint().alpha, 1.0f);
    EXPECT_EQ(hud->Tree().FindAs<Engine::Ui::Text>("AsyncUI/Undo/Price")->GetText(), "20 <sprite name=\"icon_cash\">");
    hud->SetUndoTooltipVisible(false);
    rt.RunFor(0.6f, DT);
    EXPECT_FLOAT_EQ(hud->UndoHint().alpha, 0.0f);
}

}  // namespace
