/*
 * Checks the decision whether a window would be invisible or have no display to open on.
 * FindDisplayProblem takes the environment and the name of the chosen driver, and returns either
 * nothing or a message that tells the user how to run offscreen.
 */
#include <gtest/gtest.h>

#include "engine/platform/sdl/DisplayCheck.h"

using Engine::Sdl::DisplayEnvironment;
using Engine::Sdl::FindDisplayProblem;

TEST(DisplayCheck, OpensOnADisplayOrWhenADriverWasAskedFor) {
    const struct {
        DisplayEnvironment env;
        const char* chosen;
    } fine[] = {
        {{":0", "", ""}, ""},
        {{"", "wayland-0", ""}, "wayland"},
        {{"", "", "offscreen"}, "offscreen"},  // asked for: tests and screenshots
        {{"", "", "x11"}, ""},                 // asked for by name: SDL reports its own failure
        {{":0", "", "dummy"}, "dummy"},
    };
    for (const auto& c : fine) EXPECT_EQ(FindDisplayProblem(c.env, c.chosen), std::nullopt) << c.env.display << c.chosen;
}

TEST(DisplayCheck, NoDisplaySaysHowToRunOffscreen) {
    const auto problem = FindDisplayProblem({"", "", ""}, "");
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("no display found"), std::string::npos) << *problem;
    EXPECT_NE(problem->find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << *problem;
}

TEST(DisplayCheck, AnUnaskedFallbackToAnInvisibleDriverIsAProblem) {
    // A display is set but no driver was asked for, so the same two drivers that pass in the table
    // above when requested are a problem here.
    for (const char* driver : {"offscreen", "dummy"}) {
        const auto problem = FindDisplayProblem({":0", "", ""}, driver);
        ASSERT_TRUE(problem) << driver;
        EXPECT_NE(problem->find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << *problem;
    }
}
