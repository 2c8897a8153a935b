// Keys and typed text on the headless runtime: seen in the next frame only, in
// the order they came, a held key's repeats are no fresh press, and a press one
// reader consumed is gone for the readers after it.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "engine/input/Key.h"

using namespace Engine;

TEST(Input, KeysAndTextLastOneFrameInTheirOrderAndAConsumedPressIsGone) {
    HeadlessRuntime rt;
    Input& input = rt.GetInput();
    rt.TypeText("4");
    rt.PressKey(Key::BACKSPACE);
    rt.TypeText("");  // dropped
    rt.TypeText("ü");
    input.QueueKey(Key::ESCAPE, true);
    EXPECT_TRUE(input.KeyEvents().empty()) << "nothing before the frame";
    rt.Step();
    const auto& e = input.KeyEvents();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, KeyEvent::Kind::TEXT);
    EXPECT_EQ(e[0].text, "4");
    EXPECT_EQ(e[1].kind, KeyEvent::Kind::PRESS);
    EXPECT_EQ(e[1].key, Key::BACKSPACE);
    EXPECT_EQ(e[2].text, "ü");
    EXPECT_TRUE(e[3].repeat);
    EXPECT_FALSE(input.KeyPressed(Key::ESCAPE)) << "a repeat is no fresh press";
    EXPECT_TRUE(input.KeyPressed(Key::BACKSPACE));
    EXPECT_TRUE(input.ConsumeKeyPress(Key::BACKSPACE));
    EXPECT_FALSE(input.KeyPressed(Key::BACKSPACE));
    EXPECT_FALSE(input.ConsumeKeyPress(Key::BACKSPACE));
    rt.Step();
    EXPECT_TRUE(input.KeyEvents().empty()) << "gone the frame after";
}
