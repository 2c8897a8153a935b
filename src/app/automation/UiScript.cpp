/*
 * Turns script text into a list of steps, or throws a ScriptError for the first bad line.
 * LoadUiScript reads a file and passes its text to ParseUiScript, which numbers the lines and
 * gives each one with a command to ParseLine. There the first word chooses the kind of step, and a
 * LineReader takes the arguments from left to right, so they must be read in the order they are
 * written, with End last to refuse leftovers. Parsing works on views into the source, while the
 * finished steps own their strings.
 */
#include "app/automation/UiScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace Darts::App {

namespace {

// Longest a single wait or drag may last: a typo such as "wait 150" for
// "wait 1.5" should not hang a script for minutes unnoticed.
constexpr float MAX_SECONDS = 600;

// Carriage returns are cut as well: the file is read in binary, so lines ending in CRLF still
// carry one here.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word of `rest`.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    std::string_view word = rest.substr(0, end);
    // From "270 480" this gives the word "270" and leaves "480". An empty word means that nothing
    // was left, which the callers report as a missing argument.
    rest = Trim(rest.substr(end));
    return word;
}

// Reads the arguments of one line, each call consuming its part of `rest_`. The command is kept
// only to head the error messages. Both views point into the script text, so a reader must not
// outlive it.
class LineReader {
public:
    LineReader(int line, std::string_view command, std::string_view rest)
        : line_(line), command_(command), rest_(rest) {}

    [[noreturn]] void Fail(const std::string& message) const {
        throw ScriptError(line_, std::string(command_) + ": " + message);
    }

    float Number(const char* what) {
        const std::string_view word = NextWord(rest_);
        if (word.empty()) Fail(std::string("wants ") + what);
        float value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word has to be used up, since from_chars stops quietly at the "s" of "1.5s".
        // It also accepts "inf" and "nan", which the last test refuses.
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            Fail(std::string(what) + " is not a number: \"" + std::string(word) + "\"");
        return value;
    }

    float Seconds() {
        const float s = Number("a time in seconds");
        if (s < 0 || s > MAX_SECONDS) Fail("a time between 0 and " + std::to_string(static_cast<int>(MAX_SECONDS)) + " seconds");
        return s;
    }

    std::string Word(const char* what) {
        const std::string_view word = NextWord(rest_);
        if (word.empty()) Fail(std::string("wants ") + what);
        return std::string(word);
    }

    // The rest of the line; "quoted" keeps outer spaces and allows \" \\ \n.
    std::string Text(const char* what) {
        const std::string_view t = Trim(rest_);
        // The text takes everything that is left, so nothing can be read after it and End finds an
        // empty rest.
        rest_ = {};
        if (t.empty()) Fail(std::string("wants ") + what);
        // Without a leading quote the text is taken literally, and a backslash has no special
        // meaning.
        if (t.front() != '"') return std::string(t);
        if (t.size() < 2 || t.back() != '"') Fail("a quoted text must end with \"");
        std::string out;
        for (std::size_t i = 1; i + 1 < t.size(); ++i) {
            if (t[i] != '\\') {
                out += t[i];
                continue;
            }
            // The next character would be the closing quote, leaving nothing to escape. In "a\"
            // with its quotes, four characters long, the backslash is at index 2, and 2 + 2
            // reaches the size.
            if (i + 2 >= t.size()) Fail("a \\ at the end of a quoted text");
            const char c = t[++i];
            if (c == 'n') out += '\n';
            else if (c == '"' || c == '\\') out += c;
            else Fail(std::string("unknown escape \\") + c);
        }
        return out;
    }

    std::string_view Rest() const { return rest_; }

    void End() const {
        if (!Trim(rest_).empty()) Fail("unexpected \"" + std::string(Trim(rest_)) + "\"");
    }

private:
    int line_;
    std::string_view command_;
    std::string_view rest_;
};

ScriptStep ParseLine(int number, std::string_view line) {
    std::string_view rest = line;
    const std::string_view command = NextWord(rest);
    LineReader r(number, command, rest);
    ScriptStep s;
    s.line = number;
    using K = ScriptStep::Kind;
    if (command == "wait") {
        s.kind = K::Wait;
        s.seconds = r.Seconds();
    } else if (command == "tap") {
        s.kind = K::Tap;
        s.name = r.Word("a widget name");
    } else if (command == "tap-if-shown") {
        s.kind = K::TapIfShown;
        s.name = r.Word("a widget name");
    } else if (command == "tap-at") {
        s.kind = K::TapAt;
        // Separate statements fix the order in which x and y are taken from the line.
        s.from.x = r.Number("x");
        s.from.y = r.Number("y");
    } else if (command == "drag") {
        s.kind = K::Drag;
        s.from.x = r.Number("x1");
        s.from.y = r.Number("y1");
        s.to.x = r.Number("x2");
        s.to.y = r.Number("y2");
        s.seconds = r.Seconds();
    } else if (command == "screenshot") {
        s.kind = K::Screenshot;
        // Read as text and not as a word, so a path may contain spaces.
        s.name = r.Text("a file name");
    } else if (command == "expect-text") {
        s.kind = K::ExpectText;
        s.name = r.Word("a widget name");
        s.text = r.Text("the expected text");
    } else if (command == "wait-for") {
        s.kind = K::WaitFor;
        // The time and the name come first because the optional text runs to the end of the line.
        s.seconds = r.Seconds();
        s.name = r.Word("a widget name");
        // Text() refuses an empty rest, so it is called only when something follows. An empty
        // `s.text` tells the runner to accept the widget whatever it shows.
        if (!Trim(r.Rest()).empty()) s.text = r.Text("the expected text");
    } else if (command == "key") {
        s.kind = K::Key;
        const std::string name = r.Word("a key name");
        const auto key = Engine::KeyFromName(name);
        if (!key) r.Fail("unknown key \"" + name + "\" (" + Engine::KeyNames() + ")");
        s.key = *key;
    } else if (command == "type") {
        s.kind = K::Type;
        s.text = r.Text("the text to type");
    } else if (command == "quit") {
        s.kind = K::Quit;
    } else {
        // The list in this message is written by hand and has to follow the branches above. The
        // dump step is absent because WithDumpUi adds it, not a script.
        throw ScriptError(number, "unknown command \"" + std::string(command) +
                                      "\" (wait, wait-for, tap, tap-if-shown, tap-at, drag, screenshot, expect-text, key, type, quit)");
    }
    r.End();
    return s;
}

}  // namespace

ScriptError::ScriptError(int line, const std::string& message, const std::string& file)
    : std::runtime_error((file.empty() ? "" : file + ": ") + (line > 0 ? "line " + std::to_string(line) + ": " : "") +
                         message),
      line_(line),
      message_(message) {}

std::vector<ScriptStep> ParseUiScript(std::string_view source) {
    std::vector<ScriptStep> steps;
    int number = 0;
    // For "tap a\nquit", 10 characters long, `pos` goes 0, 6, 11 and the loop ends. A text ending
    // in a newline gives one more, empty line, which is skipped. Blank lines and comments still
    // raise `number`, so errors name the line as it stands in the file.
    for (std::size_t pos = 0; pos <= source.size();) {
        ++number;
        std::size_t eol = source.find('\n', pos);
        if (eol == std::string_view::npos) eol = source.size();
        const std::string_view line = Trim(source.substr(pos, eol - pos));
        pos = eol + 1;
        if (!line.empty() && line.front() != '#') steps.push_back(ParseLine(number, line));
    }
    return steps;
}

std::vector<ScriptStep> LoadUiScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(0, "cannot read the script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // The temporary string lives until the call returns, long enough for the views into it.
        return ParseUiScript(text.str());
    } catch (const ScriptError& e) {
        // The parser does not know the path, so the error is rebuilt from its parts; passing
        // what() instead would repeat the line number.
        throw ScriptError(e.Line(), e.Message(), path);
    }
}

}  // namespace Darts::App
