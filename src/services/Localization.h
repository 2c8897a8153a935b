#pragma once
// Every text the player reads, looked up by key in the device's language.
// A scene singleton: the table is read once, at first use, and the language
// stays fixed for the run. Main thread only.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Instance.h"
#include "services/LocalizationTable.h"

namespace Darts {

class Localization : public Engine::Singleton<Localization> {
public:
    static constexpr std::string_view ClassName = "Localization";
    static constexpr const char* RESOURCE = "localization";

    // The text of `key` in the chosen language; for an unknown key a warning
    // and "MISSING: " followed by the key.
    static std::string Get(const std::string& key);
    // Get(key) with "{0}", "{1}", ... replaced by `args` ("points" with a score
    // gives "1.234 Punkte"); "{{" and "}}" are literal braces, a placeholder
    // without its argument stays as written.
    static std::string Format(const std::string& key, std::initializer_list<std::string> args);
    static std::string FormatText(std::string_view text, std::initializer_list<std::string> args);

    // Column of the chosen language in the table, -1 before loading.
    int LanguageIndex() const { return table.LanguageIndex(); }
    const LocalizationTable& Table() const { return table; }

protected:
    void Init() override;

private:
    LocalizationTable table;
};

}  // namespace Darts
