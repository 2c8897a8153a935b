#pragma once
// The game's text table: a tab-separated resource whose first line names one
// language per column and whose further lines hold a key and its texts.
// Parsing is apart from the singleton so that any text can be read the same way.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Darts {

class LocalizationTable {
public:
    // Reads `text` (UTF-8, optional byte-order mark, LF or CRLF line ends) and
    // keeps the column of `systemLanguage` (an English language name such as
    // "German", matched without regard to case), else English, else the keys
    // themselves. Problems are logged with their line number, never fatal.
    static LocalizationTable Parse(std::string_view text, std::string_view systemLanguage);

    // Column of the chosen language (0 means the key column: no usable language).
    int LanguageIndex() const { return languageIndex; }
    int EnglishIndex() const { return englishIndex; }
    const std::vector<std::string>& Languages() const { return languages; }
    // The text of `key` with "\n" pairs already turned into line breaks; null when unknown.
    const std::string* Find(const std::string& key) const;
    std::size_t Size() const { return texts.size(); }

    // One line split at tabs; a field wrapped in double quotes (as spreadsheets
    // write them) may hold tabs and doubled quotes. `malformed` is set for an
    // unterminated quote.
    static std::vector<std::string> SplitFields(std::string_view line, bool& malformed);

private:
    int languageIndex = -1;
    int englishIndex = -1;
    std::vector<std::string> languages;
    std::unordered_map<std::string, std::string> texts;
};

}  // namespace Darts
