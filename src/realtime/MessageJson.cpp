/*
 * Turns the bytes of one message into a single compact JSON object. MessageJsonLine reads the
 * header through MessageReader, switches on the opcode, and lets As verify the bytes as that
 * opcode's table before its fields are read. The helpers for vectors, strings and player lists
 * accept null, so optional parts need no checks in the switch. The ordered JSON type keeps keys in
 * insertion order, which puts dir and opcode first.
 */
#include "realtime/MessageJson.h"

#include <nlohmann/json.hpp>

#include "realtime/MessageReader.h"

namespace Servers {

namespace {

using Json = nlohmann::ordered_json;

// An absent vector becomes null, so its key stays in the line; a present one becomes an array such
// as [0.0,0.5,-2.0].
Json Vec(const DartsServer::Vec3* v) { return v ? Json::array({v->X(), v->Y(), v->Z()}) : Json(nullptr); }
// A string that was not set arrives as a null pointer and reads the same as an empty one here.
std::string Text(const flatbuffers::String* s) { return s ? s->str() : std::string(); }

Json Player(const DartsServer::PlayerData& p) {
    Json j{{"userId", p.userId()}, {"score", p.score()}, {"isTurn", p.isTurn()}, {"isOnline", p.isOnline()},
           {"distance", p.distance()}, {"displayMode", DartsServer::EnumNameDisplayMode(p.displayMode())}};
    // Starting from an explicit array makes a player without throws show [] rather than null.
    Json throws = Json::array();
    if (p.throwList())
        for (const auto* t : *p.throwList())
            throws.push_back({{"state", DartsServer::EnumNameThrowState(t->State())}, {"score", t->Score()}});
    j["throws"] = throws;
    Json darts = Json::array();
    if (p.dartList())
        for (const auto* d : *p.dartList())
            darts.push_back({{"state", DartsServer::EnumNameDartState(d->State())}, {"position", Vec(&d->position())}});
    j["darts"] = darts;
    return j;
}

Json Players(const flatbuffers::Vector<flatbuffers::Offset<DartsServer::PlayerData>>* list) {
    Json j = Json::array();
    if (list)
        for (const auto* p : *list) j.push_back(Player(*p));
    return j;
}

}  // namespace

std::string MessageJsonLine(std::string_view direction, std::span<const std::uint8_t> bytes) {
    Json j{{"dir", direction}};
    const auto m = MessageReader::Read(bytes);
    // Unreadable bytes still yield a line, with their count in place of fields: a 3-byte buffer
    // gives opcode "invalid" and bytes 3.
    if (!m) {
        j["opcode"] = "invalid";
        j["bytes"] = bytes.size();
        return j.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    j["opcode"] = std::string(ToString(m->GetOpcode()));
    switch (m->GetOpcode()) {
    case Opcode::Connect:
        // As returns null when the bytes fail verification as this table, and the line then holds
        // only dir and opcode; the other cases work the same way. The match token is not among the
        // fields copied.
        if (const auto* p = m->As<Opcode::Connect>())
            j.update({{"userId", p->userId()}, {"matchId", Text(p->matchId())}, {"mode", Text(p->mode())},
                      {"isReconnect", p->isReconnect()}});
        break;
    case Opcode::Success:
        if (const auto* p = m->As<Opcode::Success>()) j["success"] = p->success();
        break;
    case Opcode::KeepAlive:
        if (const auto* p = m->As<Opcode::KeepAlive>()) j["success"] = p->success();
        break;
    case Opcode::PlayerUpdate:
        if (const auto* p = m->As<Opcode::PlayerUpdate>())
            j.update({{"playerId", p->playerId()}, {"command", DartsServer::EnumNameCommand(p->command())},
                      {"position", Vec(p->position())}, {"throwSpeed", Vec(p->throwSpeed())}});
        break;
    case Opcode::GameStateUpdate:
        if (const auto* p = m->As<Opcode::GameStateUpdate>())
            j.update({{"round", p->round()}, {"turnTimer", p->turn_timer()}, {"gameTime", p->game_time()},
                      {"players", Players(p->players())}});
        break;
    case Opcode::MatchSuccess:
        if (const auto* p = m->As<Opcode::MatchSuccess>())
            j.update({{"matchId", Text(p->registeredMatchId())}, {"success", p->success()},
                      {"playerIndex", p->playerIndex()}, {"maxScore", p->maxScore()}});
        break;
    case Opcode::GameOver:
        if (const auto* p = m->As<Opcode::GameOver>())
            j.update({{"type", DartsServer::EnumNameGameOverType(p->gameOverType())}, {"winnerId", p->winnerId()},
                      {"playedRounds", p->playedRounds()}, {"players", Players(p->players())}});
        break;
    case Opcode::NewState:
        if (const auto* p = m->As<Opcode::NewState>())
            j.update({{"state", DartsServer::EnumNameGameState(p->state())}, {"playerId", p->playerId()}});
        break;
    case Opcode::BoardUpdate:
        if (const auto* p = m->As<Opcode::BoardUpdate>())
            j.update({{"playerIndex", p->playerIndex()}, {"target", DartsServer::EnumNameTarget(p->target())},
                      {"number", p->number()}, {"score", p->score()}, {"dartPos", Vec(p->dartPos())}});
        break;
    // Abort, PlayerReady and Invalid end up here, with the opcode name as their whole content.
    default: break;
    }
    // Indent -1 keeps the object on one line. The replace handler substitutes invalid UTF-8 in
    // message strings, where the default handler would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Servers
