#pragma once
// A tournament the player can enter.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "backend/Json.h"

namespace Tandrel::Tournaments {

struct TournamentInfo {
    std::int32_t id = 0;
    std::int32_t order = 0;  // position in the list
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> iconUrl;
    std::int32_t entryFee = 0;
    std::int32_t prize = 0;
    // Tuning values such as "UNDO_USES", always texts.
    std::map<std::string, std::string> parameters;

    TournamentInfo() = default;
    explicit TournamentInfo(const Json& data);
    bool operator==(const TournamentInfo&) const = default;
};

}  // namespace Tandrel::Tournaments
