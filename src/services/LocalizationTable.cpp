/*
 * Turns tab-separated text into a map from key to the text of one language column. Parse splits
 * the input into lines, picks the column from the first line, then runs the later lines through
 * SplitFields and stores one text per key. Bad rows are logged and either repaired or skipped, so
 * one faulty row does not cost the rest of the table.
 */
#include "services/LocalizationTable.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace Darts {

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes of UTF-8 letters can be where char is signed.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Table authors write a line break as the two characters backslash and n.
std::string WithLineBreaks(std::string text) {
    // There is no escape for the pair itself: two backslashes and an n give one backslash and a
    // line break. A lone backslash at the end is kept.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The views point into the caller's text, which must outlive them. Empty text gives one empty
// line, and a final line feed adds an empty last line, so line numbers stay true to the input.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

// Returns at least one field, even for an empty line, so Parse may read fields[0] unchecked. The
// flag is only ever set here, so the caller must clear it before each line.
std::vector<std::string> LocalizationTable::SplitFields(std::string_view line, bool& malformed) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (true) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            const std::size_t open = i;
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                if (line[i] != '"') {
                    field += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    // A doubled quote stands for one: the field "say ""hi""" is read as say "hi".
                    field += '"';
                    ++i;
                } else {
                    closed = true;
                    ++i;
                    break;
                }
            }
            if (closed) {
                // Anything between the closing quote and the tab is kept as written.
                std::size_t tab = line.find('\t', i);
                if (tab == std::string_view::npos) tab = line.size();
                field.append(line.substr(i, tab - i));
                i = tab;
            } else {
                // An opening quote without its partner is taken literally up to the next tab.
                malformed = true;
                // The text gathered so far is dropped and the field read again from its opening
                // quote. A line of "ab, a tab and c thus still gives two fields, "ab and c, and
                // later columns keep their places.
                std::size_t tab = line.find('\t', open);
                if (tab == std::string_view::npos) tab = line.size();
                field.assign(line.substr(open, tab - open));
                i = tab;
            }
        } else {
            std::size_t tab = line.find('\t', i);
            if (tab == std::string_view::npos) tab = line.size();
            field.assign(line.substr(i, tab - i));
            i = tab;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) break;
        ++i;  // past the tab; a trailing tab gives one more, empty field
        if (i == line.size()) {
            fields.emplace_back();
            break;
        }
    }
    return fields;
}

LocalizationTable LocalizationTable::Parse(std::string_view text, std::string_view systemLanguage) {
    LocalizationTable table;
    // A byte-order mark left in place would hide a quote that opens the first field.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty() || Trim(lines[0]).empty()) {
        Engine::Log::Error("LOCA TABLE HAS NO LANGUAGE LINE");
        table.languageIndex = 0;
        return table;
    }

    bool malformed = false;
    table.languages = SplitFields(lines[0], malformed);
    const std::string wanted = Upper(Trim(systemLanguage));
    // Column 0 holds the keys, so the search starts at 1. If a language name appears twice, the
    // last column wins.
    for (int c = 1; c < static_cast<int>(table.languages.size()); ++c) {
        const std::string name = Upper(Trim(table.languages[c]));
        if (name == "ENGLISH") table.englishIndex = c;
        if (!wanted.empty() && name == wanted) table.languageIndex = c;
    }
    if (table.englishIndex < 0) Engine::Log::Error("LOCA TABLE HAS NO ENGLISH COLUMN");
    // With the columns key, English and German, "german" picks 2, while "French" picks 1 with a
    // warning. Without an English column the index becomes 0, where the cell is the key itself, so
    // keys show as their own texts.
    if (table.languageIndex < 0) {
        table.languageIndex = table.englishIndex >= 0 ? table.englishIndex : 0;
        if (!wanted.empty() && wanted != "ENGLISH")
            Engine::Log::Warning("LOCA HAS NO COLUMN FOR " + std::string(systemLanguage) + ", USING ENGLISH");
    }
    const int lang = table.languageIndex;
    const int english = table.englishIndex;

    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string lineNo = std::to_string(n + 1);
        if (Trim(lines[n]).empty()) continue;
        malformed = false;
        std::vector<std::string> fields = SplitFields(lines[n], malformed);
        if (malformed) Engine::Log::Warning("LOCA LINE " + lineNo + " HAS AN UNCLOSED QUOTE");
        const std::string& key = fields[0];
        if (Trim(key).empty()) {
            Engine::Log::Warning("LOCA LINE " + lineNo + " SKIPPED: NO KEY");
            continue;
        }
        // Null means the row is too short, unlike an empty cell. It also covers an English index
        // of -1.
        const auto cell = [&](int c) -> const std::string* {
            return c >= 0 && c < static_cast<int>(fields.size()) ? &fields[c] : nullptr;
        };
        const std::string* chosen = cell(lang);
        // A text not yet translated shows in English rather than as nothing.
        if ((!chosen || chosen->empty()) && lang != english) {
            if (const std::string* en = cell(english); en && !en->empty()) {
                Engine::Log::Warning("LOCA KEY [" + key + "] HAS NO " + Upper(table.languages[lang]) +
                                     " TEXT, USING ENGLISH");
                chosen = en;
            }
        }
        // Reached only by a row that is too short and has no English text to borrow. With English
        // chosen in column 1, "title" alone is skipped, but "title" and a tab stores an empty
        // text.
        if (!chosen) {
            Engine::Log::Warning("LOCA LINE " + lineNo + " SKIPPED: TOO FEW COLUMNS FOR [" + key + "]");
            continue;
        }
        if (table.texts.count(key)) Engine::Log::Warning("LOCA KEY [" + key + "] REPEATED ON LINE " + lineNo);
        // The last row of a repeated key replaces the earlier ones. The key is stored untrimmed,
        // so spaces around it count in Find.
        table.texts[key] = WithLineBreaks(*chosen);
    }
    return table;
}

// The pointer leads into the map and is valid only while the table keeps this entry.
const std::string* LocalizationTable::Find(const std::string& key) const {
    auto it = texts.find(key);
    return it == texts.end() ? nullptr : &it->second;
}

}  // namespace Darts
