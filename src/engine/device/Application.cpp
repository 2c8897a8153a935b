/*
 * Derives start-up defaults from the process environment: a language name and a data folder, each
 * with a fixed fallback.
 */
#include "engine/device/Application.h"

#include <cstdlib>
#include <map>


namespace Engine {

std::string LanguageFromLocale(const std::string& posixLocale) {
    static const std::map<std::string, std::string> names = {
        {"en", "English"}, {"de", "German"},  {"fr", "French"},     {"es", "Spanish"}, {"it", "Italian"},
        {"nl", "Dutch"},   {"pt", "Portuguese"}, {"ru", "Russian"}, {"pl", "Polish"},  {"tr", "Turkish"},
        {"ja", "Japanese"}, {"zh", "Chinese"}, {"ko", "Korean"},    {"sv", "Swedish"}, {"da", "Danish"}};
    // Only the first two characters count: "de_DE.UTF-8" gives "de" and so German, while "C"
    // matches nothing and gives English.
    const std::string code = posixLocale.substr(0, 2);
    auto it = names.find(code);
    return it == names.end() ? "English" : it->second;
}

std::string SystemLanguageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty is skipped like an unset one.
        if (const char* locale = std::getenv(var); locale && *locale) return LanguageFromLocale(locale);
    }
    return "English";
}

// Only composes the path and creates nothing; the last fallback is relative to the working
// directory.
std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zephrin-darts";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zephrin-darts";
    return "./zephrin-darts-data";
}

}  // namespace Engine
