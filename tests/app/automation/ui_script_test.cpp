// The script language: every command with its arguments, and bad lines named
// by their number with what is wrong.
#include <gtest/gtest.h>

#include "app/automation/UiScript.h"

using namespace Darts::App;
using K = ScriptStep::Kind;

// Checks the script parser alone, with no game running: text goes into ParseUiScript, and either a
// list of steps or a ScriptError comes out. A step keeps its kind, the line it stood on and the
// fields its command fills, so the tests read just the fields that matter for each kind. Wrong
// input must throw and not yield a partial list, and the message has to lead the script's writer
// to the fault.
TEST(UiScript, ReadsEveryCommandSkippingCommentsAndBlankLines) {
    const auto steps = ParseUiScript(
        "# a first start\n"
        "\n"
        "wait 1.5\n"
        "  tap settings/close  \r\n"
        "tap-at 270 -4.5\n"
        "drag 10 20 30 40 0.25\n"
        "screenshot docs/shots/start screen.png\n"
        "expect-text prompt Tap to start\n"
        "expect-text score \"  12.345 \\\"pts\\\"\"\n"
        "wait-for 20 prompt Tap to start\n"
        "wait-for 2.5 MessageBox/panel\n"
        "tap-if-shown LevelUp/ok\n"
        "quit");
    // Thirteen lines less the comment and the blank one.
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[0].kind, K::Wait);
    EXPECT_FLOAT_EQ(steps[0].seconds, 1.5f);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[1].kind, K::Tap);
    // The indent, the trailing spaces and the carriage return of a Windows line ending are all
    // stripped from the name.
    EXPECT_EQ(steps[1].name, "settings/close");
    EXPECT_EQ(steps[2].kind, K::TapAt);
    EXPECT_EQ(steps[2].from, glm::vec2(270, -4.5f));
    EXPECT_EQ(steps[3].kind, K::Drag);
    EXPECT_EQ(steps[3].from, glm::vec2(10, 20));
    EXPECT_EQ(steps[3].to, glm::vec2(30, 40));
    EXPECT_FLOAT_EQ(steps[3].seconds, 0.25f);
    // A file name runs to the end of its line, so it may hold spaces unquoted; a widget name is
    // one word, and a second word after it is an error.
    EXPECT_EQ(steps[4].name, "docs/shots/start screen.png");
    EXPECT_EQ(steps[5].name, "prompt");
    EXPECT_EQ(steps[5].text, "Tap to start");
    // Quotes keep the leading spaces that would otherwise be trimmed, and \" inside them stands
    // for a plain quote.
    EXPECT_EQ(steps[6].text, "  12.345 \"pts\"");
    EXPECT_EQ(steps[7].kind, K::WaitFor);
    EXPECT_FLOAT_EQ(steps[7].seconds, 20);
    EXPECT_EQ(steps[7].name, "prompt");
    EXPECT_EQ(steps[7].text, "Tap to start");
    EXPECT_EQ(steps[8].name, "MessageBox/panel");
    EXPECT_EQ(steps[8].text, "");  // any text: only that it shows
    EXPECT_EQ(steps[9].kind, K::TapIfShown);
    EXPECT_EQ(steps[9].name, "LevelUp/ok");
    EXPECT_EQ(steps[10].kind, K::Quit);
    EXPECT_EQ(steps[10].line, 13);
}

TEST(UiScript, KeysGoByNameInAnyCaseAndTypedTextKeepsItsSpacesWhenQuoted) {
    const auto steps = ParseUiScript("key F2\nkey esc\nkey ENTER\nkey backspace\ntype 6.5\ntype \" a b \"\n");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, K::Key);
    EXPECT_EQ(steps[0].key, Engine::Key::F2);
    // "esc" is a second name for Escape, as "ENTER" is for Return below.
    EXPECT_EQ(steps[1].key, Engine::Key::ESCAPE);
    EXPECT_EQ(steps[2].key, Engine::Key::RETURN);
    EXPECT_EQ(steps[3].key, Engine::Key::BACKSPACE);
    EXPECT_EQ(steps[4].kind, K::Type);
    EXPECT_EQ(steps[4].text, "6.5");
    EXPECT_EQ(steps[5].text, " a b ");
}

TEST(UiScript, ABadLineIsNamedByItsNumberAndFault) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\nwiat 2", "line 2: unknown command \"wiat\""},
        {"wait", "line 1: wait: wants a time in seconds"},
        {"wait soon", "line 1: wait: a time in seconds is not a number: \"soon\""},
        {"wait -1", "line 1: wait: a time between 0 and 600 seconds"},
        {"wait 1e9", "line 1: wait: a time between 0 and 600 seconds"},
        {"wait nan", "line 1: wait: a time in seconds is not a number"},
        {"wait 1 2", "line 1: wait: unexpected \"2\""},
        {"tap", "line 1: tap: wants a widget name"},
        {"tap ok cancel", "line 1: tap: unexpected \"cancel\""},
        {"tap-at 10", "line 1: tap-at: wants y"},
        {"drag 1 2 3 4", "line 1: drag: wants a time in seconds"},
        {"expect-text prompt", "line 1: expect-text: wants the expected text"},
        {"expect-text prompt \"open", "line 1: expect-text: a quoted text must end with \""},
        {"expect-text p \"a\\qb\"", "line 1: expect-text: unknown escape \\q"},
        {"screenshot", "line 1: screenshot: wants a file name"},
        {"wait-for prompt", "line 1: wait-for: a time in seconds is not a number: \"prompt\""},
        {"wait-for 5", "line 1: wait-for: wants a widget name"},
        {"# fine\n\nquit now", "line 3: quit: unexpected \"now\""},
        {"key", "line 1: key: wants a key name"},
        {"key F13", "line 1: key: unknown key \"F13\" (Escape, F2, Return, Backspace, Tab, Left, Right, Up, Down, "
                    "Delete, Home, End)"},
        {"key Return Return", "line 1: key: unexpected \"Return\""},
        {"type", "line 1: type: wants the text to type"},
    };
    for (const Case& c : cases) {
        // A script that is accepted is recorded as a failure without leaving the loop, so one run
        // shows all rows that went wrong. An exception of another type is not caught here and ends
        // the test.
        try {
            ParseUiScript(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            // Only the part in the table has to occur; the message may say more around it.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what() << " / wanted: " << c.error;
        }
    }
}

TEST(UiScript, AFileThatCannotBeReadSaysWhich) {
    try {
        LoadUiScript("/nonexistent/tour.darts");
        FAIL();
    } catch (const ScriptError& e) {
        // The whole message is compared: no line number stands in front, because no line was ever
        // read.
        EXPECT_STREQ(e.what(), "cannot read the script /nonexistent/tour.darts");
    }
}
