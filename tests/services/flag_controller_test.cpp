// Country code to flag sprite, against the flags atlas the build packs.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "services/FlagController.h"
#include "services/LogLines.h"

using Darts::FlagController;

namespace {

class FlagControllerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }
    void TearDown() override { Engine::Log::SetConsole(true); }
    Engine::HeadlessRuntime rt;
    LogLines log;
};

TEST_F(FlagControllerTest, MapsCodesToSpritesAndUnknownOnes) {
    // A lookup ignores case, and the error line shows the code in upper case: "xx" is reported as
    // XX. An empty code and "unknown" give the UNKNOWN sprite without an error line, unlike a code
    // that is missing from the atlas.
    struct Case {
        const char* code;
        const char* sprite;
        const char* error;  // nullptr: no error line
    };
    const Case cases[] = {
        {"DE", "DE", nullptr},
        {"de", "DE", nullptr},
        {"uS", "US", nullptr},
        {"", "UNKNOWN", nullptr},
        {"xx", "UNKNOWN", "UNKNOWN COUNTRY CODE: XX"},
        {"DEU", "UNKNOWN", "UNKNOWN COUNTRY CODE: DEU"},
        {"unknown", "UNKNOWN", nullptr},
    };
    for (const Case& c : cases) {
        // Without this, an error line from an earlier case would satisfy or spoil the checks of
        // the next one.
        log.lines.clear();
        EXPECT_EQ(FlagController::GetFlag(c.code), c.sprite) << c.code;
        if (c.error) {
            EXPECT_TRUE(log.Has(c.error)) << c.code;
        } else {
            EXPECT_FALSE(log.Has("UNKNOWN COUNTRY CODE")) << c.code;
        }
    }
}

TEST_F(FlagControllerTest, ReadsSpriteNamesAndRejectsWhatIsNoAtlas) {
    EXPECT_EQ(FlagController::SpriteNames(R"({"width":4,"height":4,"sprites":{"DE":{"x":0,"y":0,"w":1,"h":1}}})"),
              (std::unordered_set<std::string>{"DE"}));
    // Text that does not parse, and a sprites entry that is a list instead of an object, both give
    // an empty set and no exception.
    EXPECT_TRUE(FlagController::SpriteNames("not json").empty());
    EXPECT_TRUE(FlagController::SpriteNames(R"({"sprites":[1,2]})").empty());
}

TEST(FlagControllerWithoutAtlas, GivesUnknownAndSaysWhy) {
    Engine::Log::SetConsole(false);
    LogLines log;
    {
        Engine::RuntimeOptions options;
        // With no atlas to read, even "de", which is found in the real one, ends up as UNKNOWN.
        // Both lines are logged: why there are no sprites, and which code was not found.
        options.assetDir = "/nonexistent-assets";
        Engine::HeadlessRuntime rt(options);
        EXPECT_EQ(FlagController::GetFlag("de"), "UNKNOWN");
    }
    Engine::Log::SetConsole(true);
    EXPECT_TRUE(log.Has("FLAG ATLAS NOT FOUND: atlases/flags"));
    EXPECT_TRUE(log.Has("UNKNOWN COUNTRY CODE: DE"));
}

}  // namespace
