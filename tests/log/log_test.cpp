// The log shared by the game and the server: the level filter and the level names of
// darts-server's --log-level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/Log.h"

namespace {

using Logging::Level;

// The test writes one line per pair of minimum and written level and counts what a listener hears,
// then removes the listener, then parses level names. Console output and the minimum level belong
// to the whole process, so both are set back before the parsing part.
TEST(SharedLog, TheMinimumLevelFiltersListenersAndNamesParse) {
    Logging::SetConsole(false);
    std::vector<std::string> heard;
    auto id = Logging::AddListener([&](Level, const std::string& line) { heard.push_back(line); });
    struct Case {
        Level minimum;
        Level written;
        bool heard;
    } cases[] = {
        {Level::Info, Level::Debug, false}, {Level::Info, Level::Info, true},     {Level::Warning, Level::Info, false},
        {Level::Warning, Level::Error, true}, {Level::Off, Level::Error, false}, {Level::Debug, Level::Debug, true},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the count is 0 or 1 for that row alone: minimum Warning with a
        // written Info gives 0, with a written Error 1.
        heard.clear();
        Logging::SetMinimumLevel(c.minimum);
        Logging::Write(c.written, "line");
        EXPECT_EQ(heard.size(), c.heard ? 1u : 0u) << static_cast<int>(c.minimum) << " " << static_cast<int>(c.written);
    }
    Logging::RemoveListener(id);
    heard.clear();
    // The last row left the minimum at Debug, which lets an Error through, so silence here comes
    // from the removal and not from the filter.
    Logging::Write(Level::Error, "after removal");
    EXPECT_TRUE(heard.empty());
    Logging::SetMinimumLevel(Level::Info);
    Logging::SetConsole(true);

    Level parsed = Level::Info;
    EXPECT_TRUE(Logging::ParseLevel("warn", parsed));
    EXPECT_EQ(parsed, Level::Warning);
    EXPECT_TRUE(Logging::ParseLevel("off", parsed));
    EXPECT_EQ(parsed, Level::Off);
    // Names match in lower case only, so "WARN" fails although "warn" parses.
    EXPECT_FALSE(Logging::ParseLevel("WARN", parsed));
    EXPECT_FALSE(Logging::ParseLevel("verbose", parsed));
}

}  // namespace
