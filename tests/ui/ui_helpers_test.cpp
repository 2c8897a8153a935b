// Numbers in the player's culture, amounts with icons, player codes and the
// colour wave over a text, the last on the headless clock.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "ui/UIHelpers.h"

using Darts::UIHelpers;

namespace {

TEST(UIHelpersNumbers, FormatInTheCultureOfTheLocale) {
    struct Case {
        const char* locale;
        double value;
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {"de-DE", 12345, "N0", "12.345"},
        {"en-US", 12345, "N0", "12,345"},
        {"de-DE", -1234567, "N0", "-1.234.567"},
        {"en-US", 999, "N0", "999"},
        {"en-US", 2.5, "N0", "3"},  // halves away from zero
        {"en-US", -2.5, "N0", "-3"},
        {"fr-FR", 12345, "N0", "12\u202F345"},
        {"de-DE", 1234.56785, "F4", "1234,5679"},
        {"en-US", 0.5, "F4", "0.5000"},
        {"en-US", 7, "D2", "07"},
        {"en-US", 123, "D2", "123"},
        {"en-US", -5, "D2", "-05"},
    };
    for (const Case& c : cases) {
        Engine::Culture culture(c.locale);
        EXPECT_EQ(UIHelpers::ToCultureString(c.value, c.format, culture), c.text) << c.locale << " " << c.format;
    }
}

TEST(UIHelpersNumbers, FollowTheDeviceLanguageAndCarryTheirIcon) {
    Engine::Log::SetConsole(false);
    Engine::HeadlessRuntime rt;
    rt.App().SetSystemLanguage("German");
    EXPECT_EQ(UIHelpers::ToCultureString(std::int32_t{12345}, "N0"), "12.345");
    EXPECT_EQ(UIHelpers::ToCultureString(std::int64_t{3000000000}, "N0"), "3.000.000.000");
    EXPECT_EQ(UIHelpers::CashAmount(1500), "1.500 <sprite name=\"icon_cash\">");
    EXPECT_EQ(UIHelpers::XPAmount(20), "20 <sprite name=\"xp_star\">");
    EXPECT_EQ(UIHelpers::LeaguePointsAmount(3), "3<sprite name=\"medal_2nd\">");
    rt.App().SetSystemLanguage("English");
    EXPECT_EQ(UIHelpers::CashAmount(1500), "1,500 <sprite name=\"icon_cash\">");
    Engine::Log::SetConsole(true);
}

TEST(UIHelpersMnemo, SixSyllablesForEveryNonNegativeIdAndStable) {
    std::set<std::string> codes;
    for (std::int32_t id : {0, 1, 2, 42, 99999, 1 << 20, 2147483647}) {
        const std::string code = UIHelpers::Mnemo(id);
        EXPECT_EQ(code, UIHelpers::Mnemo(id));
        // Count syllables by walking the table greedily from the left (two-letter groups first).
        int n = 0;
        std::string rest = code;
        std::smatch m;
        while (!rest.empty() && std::regex_search(rest, m, std::regex("^(ch|sh|ts|[bdfghjklmnprstwyz])[aiueo]"))) {
            rest = m.suffix();
            ++n;
        }
        EXPECT_TRUE(rest.empty()) << code;
        EXPECT_EQ(n, 6) << id << " " << code;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 7u);
}

TEST(UIHelpersMnemo, DigitPairsPickSyllables) {
    // 0 ^ mask = 465370583527: pairs 46 53 70 58 35 27, entry = 5 x consonant group + vowel.
    // Shown codes depend on the mask, so this pins it too.
    EXPECT_EQ(UIHelpers::Mnemo(0), "mineshapekahu");
    // A negative id is sign-extended: a longer code, never a crash.
    EXPECT_GT(UIHelpers::Mnemo(-1).size(), UIHelpers::Mnemo(1).size());
}

class FakeLabel : public Darts::ITextLabel {
public:
    std::string text;
    std::vector<std::string> history;
    glm::vec4 color{1, 1, 1, 1};
    const std::string& GetText() const override { return text; }
    void SetText(const std::string& t) override {
        text = t;
        history.push_back(t);
    }
    glm::vec4 GetColor() const override { return color; }
};

// Red to blue: the colour at t is easy to name.
glm::vec4 RedToBlue(float t) { return {1 - t, 0, t, 1}; }

// The colour code in front of each character of a painted text.
std::vector<std::string> Colors(const std::string& painted) {
    std::vector<std::string> out;
    static const std::regex tag("<color=#([0-9A-F]{6})>");
    for (auto it = std::sregex_iterator(painted.begin(), painted.end(), tag); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

class ColorScrollTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    void TearDown() override {
        UIHelpers::DisposeColorScroll();
        Engine::Log::SetConsole(true);
    }
    Engine::HeadlessRuntime rt;
    FakeLabel label;
};

TEST_F(ColorScrollTest, OneWaveEndsAfterItsTicksAndLeavesThePlainText) {
    label.text = "Hallo";
    auto ticks = UIHelpers::ColorScroll(label, "", "<b>", RedToBlue, 3, 0.1f, 1, false);
    ASSERT_EQ(label.history.size(), 1u);  // the first tick comes at once
    EXPECT_EQ(label.history[0].rfind("<b>", 0), 0u);
    rt.RunFor(0.1f * 11 + 0.05f);
    ASSERT_EQ(label.history.size(), 13u);  // 5 + 2*3 + 1 ticks, then the plain text
    EXPECT_EQ(label.text, "Hallo");
    rt.RunFor(1);
    EXPECT_EQ(label.history.size(), 13u);

    // dir > 0: on tick n character i shows colour n + i of [5 x own, sweep of 6, 5 x own].
    EXPECT_EQ(Colors(label.history[0]), std::vector<std::string>(5, "FFFFFF"));
    EXPECT_EQ(Colors(label.history[5]),
              (std::vector<std::string>{"FF0000", "AA0055", "5500AA", "0000FF", "5500AA"}));
    // The wave enters at the last character.
    EXPECT_EQ(Colors(label.history[1]),
              (std::vector<std::string>{"FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF", "FF0000"}));
    EXPECT_EQ(Colors(label.history[11]), std::vector<std::string>(5, "FFFFFF"));
    (void)ticks;
}

TEST_F(ColorScrollTest, NegativeDirectionEntersAtTheFirstCharacter) {
    label.text = "Hallo";
    auto ticks = UIHelpers::ColorScroll(label, "", "", RedToBlue, 3, 0.1f, -1, false);
    rt.RunFor(0.15f);
    ASSERT_EQ(label.history.size(), 2u);
    EXPECT_EQ(Colors(label.history[1]), (std::vector<std::string>{"AA0055", "FFFFFF", "FFFFFF", "FFFFFF", "FFFFFF"}));
    (void)ticks;
}

TEST_F(ColorScrollTest, LoopRunsUntilStoppedAndColoursEachCharacterOnce) {
    label.text = "Süß!";
    auto ticks = UIHelpers::ColorScroll(label, "", "", RedToBlue, 2, 0.05f, -1, true);
    rt.RunFor(2);
    const std::size_t painted = label.history.size();
    EXPECT_GT(painted, 30u);
    // Four characters, umlauts included, each with one tag: ü and ß stay whole.
    EXPECT_EQ(Colors(label.text).size(), 4u);
    EXPECT_NE(label.text.find(">ü<"), std::string::npos);
    // Loop of 2*steps colours: tick n, character i -> (n - i) mod 4.
    EXPECT_EQ(Colors(label.history[1]), (std::vector<std::string>{"800080", "FF0000", "800080", "0000FF"}));
    UIHelpers::DisposeColorScroll();
    rt.RunFor(1);
    EXPECT_EQ(label.history.size(), painted);
    (void)ticks;
}

TEST_F(ColorScrollTest, WavesRunSideBySideAndStopTogether) {
    FakeLabel caption;
    label.text = "Anna";
    caption.text = "Sieger";
    auto a = UIHelpers::ColorScroll(label, "", "", RedToBlue, 10, 0.01f, -1, true);
    rt.RunFor(0.5f);
    auto b = UIHelpers::ColorScroll(caption, "", "", RedToBlue, 10, 0.02f, -1, true);
    const std::size_t nameBefore = label.history.size();
    rt.RunFor(0.5f);
    EXPECT_GT(label.history.size(), nameBefore + 10);  // the name keeps waving beside the caption
    EXPECT_GT(caption.history.size(), 10u);
    UIHelpers::DisposeColorScroll();
    const std::size_t name = label.history.size(), cap = caption.history.size();
    rt.RunFor(0.5f);
    EXPECT_EQ(label.history.size(), name);
    EXPECT_EQ(caption.history.size(), cap);
    (void)a;
    (void)b;
}

TEST_F(ColorScrollTest, ReturnedTicksRunOnTheirOwnTimer) {
    label.text = "ab";
    auto ticks = UIHelpers::ColorScroll(label, "", "", RedToBlue, 1, 0.1f, 1, false);
    std::vector<std::int64_t> seen;
    bool done = false;
    auto sub = ticks.Subscribe([&](const std::int64_t& n) { seen.push_back(n); }, [&] { done = true; });
    rt.RunFor(1);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(done);
}

}  // namespace
