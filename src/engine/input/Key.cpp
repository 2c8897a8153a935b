/*
 * Translates between keys and their names by searching one table. Parsing tries two extra
 * spellings first and then the table; printing uses the table's spelling, which the parser reads
 * back to the same key.
 */
#include "engine/input/Key.h"

#include <array>
#include <utility>

namespace Engine {

namespace {
// A new key needs a row here and a larger array size; without the row it prints as "?" and cannot
// be parsed.
constexpr std::array<std::pair<Key, const char*>, 12> NAMES = {{
    {Key::ESCAPE, "Escape"},
    {Key::F2, "F2"},
    {Key::RETURN, "Return"},
    {Key::BACKSPACE, "Backspace"},
    {Key::TAB, "Tab"},
    {Key::LEFT, "Left"},
    {Key::RIGHT, "Right"},
    {Key::UP, "Up"},
    {Key::DOWN, "Down"},
    {Key::DELETE, "Delete"},
    {Key::HOME, "Home"},
    {Key::END, "End"},
}};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z only, whatever the C locale; other bytes must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    if (SameLetters(name, "Esc")) return Key::ESCAPE;
    if (SameLetters(name, "Enter")) return Key::RETURN;
    for (const auto& [key, n] : NAMES)
        if (SameLetters(name, n)) return key;
    return std::nullopt;
}

const char* KeyName(Key key) {
    for (const auto& [k, n] : NAMES)
        if (k == key) return n;
    return "?";
}

std::string KeyNames() {
    std::string out;
    for (const auto& [k, n] : NAMES) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

}  // namespace Engine
