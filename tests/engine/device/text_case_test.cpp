// Capitals for captions: by the language's rules, with markup left as it is.
#include <gtest/gtest.h>

#include "engine/device/TextCase.h"

namespace {

TEST(TextCase, UpperCasesByLanguageAndLeavesTagsAlone) {
    struct Case {
        const char* text;
        const char* language;
        const char* upper;
    };
    const Case cases[] = {
        {"Sign in with Google", "en", "SIGN IN WITH GOOGLE"},
        {"Straße", "de", "STRASSE"},
        {"Straße", "de-DE", "STRASSE"},
        {"istanbul", "tr", "\xC4\xB0STANBUL"},  // dotted capital I
        {"istanbul", "", "ISTANBUL"},
        {"\xC3\xA9t\xC3\xA9", "fr", "\xC3\x89T\xC3\x89"},  // été
        {"buy <sprite name=\"icon_cash\"> now", "en", "BUY <sprite name=\"icon_cash\"> NOW"},
        {"<color=#F5C542>gold</color> rush", "en", "<color=#F5C542>GOLD</color> RUSH"},
        {"a < b", "en", "A < B"},  // no closing '>': plain text
        {"", "en", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::ToUpperOutsideTags(c.text, c.language), c.upper) << c.text << " / " << c.language;
}

TEST(TextCase, InvalidUtf8DoesNotCrashOrGrowWithoutBound) {
    // The bytes FF and FE never occur in valid UTF-8. With 7 bytes going in, the limit below is
    // 21, enough for a three-byte replacement character per byte.
    const std::string broken = "ok\xFF\xFEyes";
    const std::string upper = Engine::ToUpperOutsideTags(broken, "en");
    EXPECT_EQ(upper.substr(0, 2), "OK");
    EXPECT_LE(upper.size(), broken.size() * 3);
}

}  // namespace
