// A label whose text is a key shows the key's text once it first becomes active.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "ui/LocalizedLabel.h"
#include "ui/TextLabel.h"

namespace {

// Checks when a label swaps its key for the localized text, with a plain string in place of a
// drawn text. LocalizedLabel works on the text component of its own object through ITextLabel, so
// this small class is enough. The tests add it, or leave it out, and then activate the object or
// step the runtime.
class PlainText : public Engine::Cloneable<PlainText>, public Darts::ITextLabel {
public:
    std::string text;
    const std::string& GetText() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    glm::vec4 GetColor() const override { return {1, 1, 1, 1}; }
};

class LocalizedLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        // Set before a label exists; German also makes the replaced text differ clearly from the
        // key.
        rt.App().SetSystemLanguage("German");
    }
    // The console switch is global, so it is turned back on for the tests that follow.
    void TearDown() override { Engine::Log::SetConsole(true); }
    Engine::HeadlessRuntime rt;
};

TEST_F(LocalizedLabelTest, ReplacesTheKeyWhenFirstActiveAndOnlyThen) {
    Engine::GameObject& object = rt.GetScene().CreateObject("Headline");
    object.SetActive(false);
    auto& text = object.AddComponent<PlainText>();
    text.text = "youWon";
    object.AddComponent<Darts::LocalizedLabel>();
    rt.Step();
    EXPECT_EQ(text.text, "youWon");  // not yet shown

    object.SetActive(true);
    // No step lies between, so the text is replaced during SetActive and the key is not seen for a
    // frame.
    EXPECT_EQ(text.text, "Gewonnen!");

    // A screen that later writes its own text keeps it across reactivation.
    text.text = "3 : 1";
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(text.text, "3 : 1");
}

TEST_F(LocalizedLabelTest, SaysWhichObjectHasNoText) {
    std::vector<std::string> log;
    // Listening starts before the component is added, and sub keeps the listener registered until
    // the test ends.
    auto sub = Engine::Log::AddListener([&](Engine::Log::Level, const std::string& l) { log.push_back(l); });
    Engine::GameObject& object = rt.GetScene().CreateObject("Caption");
    object.AddComponent<Darts::LocalizedLabel>();
    rt.Step();
    EXPECT_NE(std::find(log.begin(), log.end(), "LOCALIZED LABEL WITHOUT TEXT: Caption"), log.end());
}

}  // namespace
