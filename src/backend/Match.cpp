/*
 * Decodes matches and recorded game data, and works out a match's outcome for the signed-in
 * player. The outcome is not stored: GetStatus derives it on each call from the status word, the
 * scores and API::myUserId, so it follows whichever id is set at that moment.
 */
#include "backend/Match.h"

#include <algorithm>

#include "backend/API.h"

namespace Tandrel::Tournaments {

MatchInfo::MatchInfo(const Json& data) {
    id = Read::Int(data, "id");
    status = Read::Text(data, "status");
    playerScores = Read::Records<PlayerScore>(data, "player_scores");
    randomSeed = API::SafeLong(data, "random_seed", 0);
    prize = Read::IntOr(data, "prize", 0);
    if (status == "complete" && playerScores.empty())
        throw DecodeError("player_scores", "a complete match must carry at least one score, found none");
}

MatchInfo::Status MatchInfo::GetStatus() const {
    // The status word decides first; scores count only once it is "complete", so an open match
    // with scores is still Open.
    if (status == "aborted") return Status::Aborted;
    if (status == "expired") return Status::Expired;
    if (status != "complete") return Status::Open;
    // Decoded matches always have a score here; a hand-made one without is nobody's win.
    if (playerScores.empty()) return Status::Draw;
    const auto best = std::max_element(playerScores.begin(), playerScores.end(),
                                       [](const auto& a, const auto& b) { return a.score < b.score; });
    // A lone score equals itself and gives Draw. Scores 9, 9, 7 are not all equal, so the first 9
    // takes the win and the other 9 loses.
    const bool allEqual = std::all_of(playerScores.begin(), playerScores.end(),
                                      [&](const auto& s) { return s.score == best->score; });
    if (allEqual) return Status::Draw;
    // max_element gives the first of the highest, in list order.
    return best->player.id == API::myUserId ? Status::Won : Status::Lost;
}

std::optional<PlayerScore> MatchInfo::GetMyScore() const {
    for (const auto& s : playerScores)
        if (s.player.id == API::myUserId) return s;
    return std::nullopt;
}

std::optional<PlayerScore> MatchInfo::GetOpponentScore() const {
    for (const auto& s : playerScores)
        if (s.player.id != API::myUserId) return s;
    return std::nullopt;
}

const char* ToString(MatchInfo::Status status) {
    switch (status) {
        case MatchInfo::Status::Open: return "Open";
        case MatchInfo::Status::Won: return "Won";
        case MatchInfo::Status::Lost: return "Lost";
        case MatchInfo::Status::Draw: return "Draw";
        case MatchInfo::Status::Expired: return "Expired";
        case MatchInfo::Status::Aborted: return "Aborted";
    }
    return "Open";
}

GameData::GameData(const Json& data) {
    timestamp = Read::Float(data, "timestamp");
    if (auto text = Read::Text(data, "payload")) {
        // The payload is JSON inside a JSON string, so it is parsed a second time, under the same
        // depth and integer limits.
        if (auto decoded = ParseJson(*text)) {
            if (!decoded->is_object())
                throw DecodeError("payload", std::string("must hold the text of an object, found ") +
                                                 KindName(KindOf(*decoded)));
            payload = std::move(*decoded);
        }
    }
}

Json GameData::ToHashtable() const {
    Json out = Json::object();
    out["timestamp"] = FloatValue(timestamp);
    // The object is written back as text, or as null when there is none. The replace handler keeps
    // invalid UTF-8 from making dump throw.
    out["payload"] = payload ? Json(payload->dump(-1, ' ', false, Json::error_handler_t::replace)) : Json(nullptr);
    return out;
}

}  // namespace Tandrel::Tournaments
