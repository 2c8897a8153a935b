#pragma once
// The little language that drives the game like a player: one step a line,
//
//   wait 1.5                      # game seconds
//   tap settings                  # the visible, interactable widget whose path ends in "settings"
//   tap-if-shown btnClose         # the same, and nothing when it is not there (a window that may open)
//   tap-at 270 480                # screen pixels, origin bottom-left (as --dump-ui gives rects)
//   drag 270 200 270 700 0.25     # from, to (pixels), over that many game seconds
//   screenshot shots/start.png
//   expect-text prompt Tap to start   # the rest of the line, or "quoted" to keep spaces
//   wait-for 20 prompt Tap to start   # up to 20 game seconds until it shows (the text optional)
//   key Escape                    # a key press: Escape, F2, Return, Backspace, Tab, Left, Right,
//                                 #   Up, Down, Delete, Home, End
//   type 6.5                      # typed text (the rest of the line, or "quoted")
//   quit
//
// Blank lines and lines starting with # are skipped.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Key.h"

namespace Darts::App {

struct ScriptStep {
    enum class Kind { Wait, Tap, TapIfShown, TapAt, Drag, Screenshot, ExpectText, WaitFor, Key, Type, Quit, DumpUi };
    Kind kind = Kind::Quit;
    int line = 0;          // 1-based line of the script; 0 for steps the program adds
    float seconds = 0;     // wait, drag: game seconds; wait-for: the most it waits
    glm::vec2 from{0};     // tap-at, drag start: screen pixels, bottom-left origin
    glm::vec2 to{0};       // drag end
    std::string name;      // tap, tap-if-shown, expect-text, wait-for: the end of a widget path; screenshot: file path
    std::string text;      // expect-text, wait-for: the text the widget must show (wait-for: empty for any); type: the text typed
    Engine::Key key = Engine::Key::ESCAPE;  // key
};

// what() reads "line N: ..." for a fault on line N.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message, const std::string& file = {});
    int Line() const { return line_; }
    // The fault without the file and line.
    const std::string& Message() const { return message_; }

private:
    int line_;
    std::string message_;
};

// Throws ScriptError for the first bad line.
std::vector<ScriptStep> ParseUiScript(std::string_view source);
// Reads and parses the file; a file that cannot be read is a ScriptError on line 0.
std::vector<ScriptStep> LoadUiScript(const std::string& path);

}  // namespace Darts::App
