/*
 * Builds league rows and final placements from decoded JSON, passing on any DecodeError. A
 * finished league arrives as one list, which is split by position: the first element is the
 * player's own, the rest are the top places.
 */
#include "backend/League.h"

namespace Tandrel::Tournaments {

RankingsEntry::RankingsEntry(const Json& data) {
    place = Read::Int(data, "place");
    player = User::From(data, "player");
    level = Read::Int(data, "level");
    points = Read::Int(data, "points");
    prize = Read::Int(data, "prize");
}

RankingsEntry RankingsEntry::Optional(const Json& data, std::string_view key) {
    const Json* v = Read::Find(data, key);
    // Tested first because Record would throw on a missing or null key.
    if (!v || v->is_null()) return RankingsEntry();
    return Read::Record<RankingsEntry>(data, key);
}

LeaguePlacement::LeaguePlacement(const Json& data) {
    place = Read::Int(data, "place");
    points = Read::Int(data, "points");
    prize = Read::Int(data, "prize");
    player = User::From(data, "player");
}

LeagueResults::LeagueResults(const Json& data) {
    auto placements = Read::Records<LeaguePlacement>(data, "placements");
    if (placements.empty()) throw DecodeError("placements", "must hold at least the player's own placement, found none");
    myPlacement = std::move(placements.front());
    // With a single placement this range is empty, and so is topPlacements.
    topPlacements.assign(std::make_move_iterator(placements.begin() + 1), std::make_move_iterator(placements.end()));
}

}  // namespace Tandrel::Tournaments
