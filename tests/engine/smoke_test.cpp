/*
 * Steps a new headless runtime once and expects one counted frame.
 */
#include <gtest/gtest.h>
#include "engine/core/HeadlessRuntime.h"
TEST(Smoke, Frame) { Engine::HeadlessRuntime rt; rt.Step(); EXPECT_EQ(rt.GetClock().frameCount, 1u); }
