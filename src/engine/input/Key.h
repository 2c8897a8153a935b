#pragma once
// The keys the game listens to, and one keyboard event as the input hands it
// on: a key press or typed text (UTF-8, as the keyboard or input method gave
// it). A phone's back button arrives as ESCAPE.
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

enum class Key { ESCAPE, F2, RETURN, BACKSPACE, TAB, LEFT, RIGHT, UP, DOWN, DELETE, HOME, END };

struct KeyEvent {
    enum class Kind { PRESS, TEXT };
    Kind kind = Kind::PRESS;
    Key key = Key::ESCAPE;  // PRESS
    bool repeat = false;    // PRESS: the key held down repeats
    std::string text;       // TEXT
    // Taken by someone earlier in the frame (a text field in editing); later readers skip it.
    bool consumed = false;
};

// "Escape" (also "Esc"), "F2", "Return" (also "Enter"), "Backspace", "Tab", "Left", "Right",
// "Up", "Down", "Delete", "Home", "End"; case does not matter. Nothing for any other name.
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key key);
// The names KeyFromName takes, for messages: "Escape, F2, ...".
std::string KeyNames();

}  // namespace Engine
