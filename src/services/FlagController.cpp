/*
 * Init collects the sprite names of the flag atlas into a set, and GetFlag answers country codes
 * from that set. A missing or unreadable atlas leaves the set empty, so lookups then end in
 * UNKNOWN instead of failing.
 */
#include "services/FlagController.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Darts {

std::unordered_set<std::string> FlagController::SpriteNames(std::string_view atlasJson) {
    std::unordered_set<std::string> names;
    // With exceptions turned off, bad JSON gives a discarded value, which fails the is_object test
    // below. The contains test must come before the lookup, as operator[] on a const object needs
    // an existing key.
    const auto doc = nlohmann::json::parse(atlasJson, nullptr, false);
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) return names;
    for (const auto& [name, rect] : doc["sprites"].items()) names.insert(name);
    return names;
}

void FlagController::Init() {
    const std::string resource = "atlases/" + flags;
    auto text = Engine::Runtime::Current().GetResources().LoadText(resource + ".json");
    if (!text) {
        Engine::Log::Error("FLAG ATLAS NOT FOUND: " + resource);
        return;
    }
    sprites = SpriteNames(*text);
    if (sprites.empty()) Engine::Log::Error("FLAG ATLAS HAS NO SPRITES: " + resource);
    if (!sprites.empty() && !Has(UNKNOWN)) Engine::Log::Error("FLAG ATLAS HAS NO UNKNOWN FLAG: " + resource);
}

std::string FlagController::GetFlag(std::string_view countryCode) {
    if (countryCode.empty()) return UNKNOWN;
    std::string code(countryCode);
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Without a running game there is no atlas to ask, so even "de" ends as UNKNOWN.
    FlagController* self = Engine::Runtime::TryCurrent() ? Engine::Instance<FlagController>() : nullptr;
    if (self && self->Has(code)) return code;
    Engine::Log::Error("UNKNOWN COUNTRY CODE: " + code);
    return UNKNOWN;
}

}  // namespace Darts
