/*
 * Upper-cases the text between markup tags by a locale's rules and copies the tags byte for byte.
 * The string is cut at each '<' and the next '>', and each run between is cased on its own, so the
 * letters around a tag do not influence each other.
 */
#include "engine/device/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace Engine {

namespace {
std::string UpperRun(std::string_view run, const icu::Locale& locale) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(run.data(), static_cast<int32_t>(run.size())));
    if (s.isBogus()) return std::string(run);
    s.toUpper(locale);
    std::string out;
    s.toUTF8String(out);
    return out;
}
}  // namespace

std::string ToUpperOutsideTags(std::string_view utf8, std::string_view language) {
    std::string name(language);
    for (char& c : name)
        if (c == '-') c = '_';
    const icu::Locale locale(name.c_str());
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t open = utf8.find('<', pos);
        // Without a '<' both positions are npos, so the one test below covers either missing
        // bracket.
        const std::size_t close = open == std::string_view::npos ? open : utf8.find('>', open);
        // A '<' without a closing '>' is plain text, not a tag.
        if (close == std::string_view::npos) {
            out += UpperRun(utf8.substr(pos), locale);
            break;
        }
        // For "a<b>c" open is 1 and close 3: "A" is added, then "<b>", and pos moves to 4.
        out += UpperRun(utf8.substr(pos, open - pos), locale);
        out.append(utf8.substr(open, close + 1 - open));
        pos = close + 1;
    }
    return out;
}

}  // namespace Engine
