#include "services/Localization.h"

#include "engine/core/Log.h"

namespace Darts {

void Localization::Init() {
    Engine::Runtime& rt = Engine::Runtime::Current();
    const std::string& language = rt.App().SystemLanguage();
    auto text = rt.GetResources().LoadText(RESOURCE);
    if (!text) {
        Engine::Log::Error(std::string("LOCA RESOURCE NOT FOUND: ") + RESOURCE);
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

}  // namespace Darts
