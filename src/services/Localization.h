#pragma once
// Every text the player reads, looked up by key in the device's language.
// A scene singleton: the table is read once, at first use, and the language
// stays fixed for the run. Main thread only.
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

    // Column of the chosen language in the table, -1 before loading.
    int LanguageIndex() const { return table.LanguageIndex(); }
    const LocalizationTable& Table() const { return table; }

protected:
    void Init() override;

private:
    LocalizationTable table;
};

}  // namespace Darts
