// The device language from the locale variables, in the order POSIX gives them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/device/Application.h"

namespace {

// Sets the three locale variables for one case and restores them afterwards.
class LocaleEnvironment {
public:
    // Copies the text, since a pointer from getenv may not survive the setenv calls that follow.
    // An unset variable leaves its optional empty, which keeps it apart from one set to an empty
    // string.
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(NAMES[i])) saved[i] = v;
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) Set(i, saved[i] ? saved[i]->c_str() : nullptr);
    }
    // A null value removes the variable; an empty string sets it to empty, which is a separate
    // case in the table.
    void Set(int i, const char* value) {
        if (value) {
            ::setenv(NAMES[i], value, 1);
        } else {
            ::unsetenv(NAMES[i]);
        }
    }
    static constexpr const char* NAMES[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::optional<std::string> saved[3];
};

TEST(SystemLanguage, ComesFromTheStrongestLocaleVariable) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    // Where LC_ALL is French and LANG German, French wins. The territory does not matter, so de_DE
    // and de_AT are both German, and an unknown code such as xx ends as English.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "German"},
        {"fr_FR.UTF-8", nullptr, "de_DE.UTF-8", "French"},
        {nullptr, "nl_NL", "de_DE.UTF-8", "Dutch"},
        {"", nullptr, "de_AT.UTF-8", "German"},  // an empty variable counts as unset
        {nullptr, nullptr, "C.UTF-8", "English"},
        {nullptr, nullptr, "xx_YY", "English"},
        {nullptr, nullptr, nullptr, "English"},
    };
    // Stands outside the loop, so the old settings come back after the last case; the loop sets
    // all three variables each time, so nothing carries over.
    LocaleEnvironment env;
    for (const Case& c : cases) {
        env.Set(0, c.lcAll);
        env.Set(1, c.lcMessages);
        env.Set(2, c.lang);
        EXPECT_EQ(Engine::SystemLanguageFromEnvironment(), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
