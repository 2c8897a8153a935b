/*
 * Loads the text table for the device's language and answers key lookups from it, filling numbered
 * placeholders on request. Get falls back to a visible "MISSING: " text, so callers receive a
 * string whatever the key. Format chains Get and FormatText.
 */
#include "services/Localization.h"

#include "engine/core/Log.h"

namespace Darts {

void Localization::Init() {
    Engine::Runtime& rt = Engine::Runtime::Current();
    const std::string& language = rt.App().SystemLanguage();
    auto text = rt.GetResources().LoadText(RESOURCE);
    if (!text) {
        Engine::Log::Error(std::string("LOCA RESOURCE NOT FOUND: ") + RESOURCE);
        // Parsing empty text gives a table without entries and with language column 0, so Get then
        // reports its keys as missing.
        table = LocalizationTable::Parse("", language);
        return;
    }
    table = LocalizationTable::Parse(*text, language);
    Engine::Log::Info("LOCA LOADED: " + std::to_string(table.Size()) + " TEXTS, LANGUAGE " +
                      (table.LanguageIndex() > 0 ? table.Languages()[table.LanguageIndex()] : std::string("(keys)")));
}

std::string Localization::Get(const std::string& key) {
    // Without a running game there is no table to read, but still an answer.
    if (Localization* loca = Engine::Runtime::TryCurrent() ? Engine::Instance<Localization>() : nullptr) {
        if (const std::string* text = loca->table.Find(key)) return *text;
    }
    Engine::Log::Warning("KEY [" + key + "] NOT FOUND IN LOCA!");
    return "MISSING: " + key;
}

// Copies the text in one pass. With the argument "7", "{0} of {{1}}" becomes "7 of {1}". Inserted
// arguments are not scanned again, so braces inside them stay as they are.
std::string Localization::FormatText(std::string_view text, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const std::size_t close = text.find('}', i);
            std::size_t index = 0;
            // At most three digits fit between the braces, which keeps index below 1000 and free
            // of overflow.
            bool number = close != std::string_view::npos && close > i + 1 && close - i <= 4;
            for (std::size_t k = i + 1; number && k < close; ++k) {
                if (text[k] < '0' || text[k] > '9') number = false;
                index = index * 10 + static_cast<std::size_t>(text[k] - '0');
            }
            if (number && index < args.size()) {
                out += *(args.begin() + index);
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string Localization::Format(const std::string& key, std::initializer_list<std::string> args) {
    return FormatText(Get(key), args);
}

}  // namespace Darts
