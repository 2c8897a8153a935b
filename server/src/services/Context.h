#pragma once
// What one API call works with: configuration, the database connection it holds for the
// call, the moment it runs at, the base URL for picture links and the request body.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/src/config/Config.h"
#include "server/src/storage/Database.h"

namespace TournamentServer {

// Thrown by Context::Write in a call that must not wait for a commit (see Service::TryCall),
// before anything is written: the call is run again where it may wait.
struct WouldWait {};

struct Context {
    const Config& config;
    Database& db;
    Connection& conn;
    std::int64_t now;          // seconds since 1970
    std::string baseUrl;       // scheme://host:port the client reached us on
    const nlohmann::json& body;
    std::int64_t userId = 0;   // the caller, once its api_token has been checked
    bool mayWait = true;       // false: a write (which waits for its sync) throws WouldWait
    // Set by a handler whose answer came from reads alone: it may be kept and given again
    // while the data stays as it was (see AnswerCache).
    bool reusable = false;

    template <typename Fn>
    auto Write(Fn&& fn) {
        if (!mayWait) throw WouldWait{};
        return db.Write(conn, std::forward<Fn>(fn));
    }
    template <typename Fn>
    auto Read(Fn&& fn) { return db.Read(conn, std::forward<Fn>(fn)); }
    template <typename WriteFn, typename ReadFn>
    void WriteThenRead(WriteFn&& write, ReadFn&& read) {
        if (!mayWait) throw WouldWait{};
        db.WriteThenRead(conn, std::forward<WriteFn>(write), std::forward<ReadFn>(read));
    }
};

}  // namespace TournamentServer
