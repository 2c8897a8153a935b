#pragma once
// What one API call works with: configuration, the database connection it holds for the
// call, the moment it runs at, the base URL for picture links and the request body.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/src/config/Config.h"
#include "server/src/storage/Database.h"

namespace TournamentServer {

struct Context {
    const Config& config;
    Database& db;
    Connection& conn;
    std::int64_t now;          // seconds since 1970
    std::string baseUrl;       // scheme://host:port the client reached us on
    const nlohmann::json& body;
    std::int64_t userId = 0;   // the caller, once its api_token has been checked

    template <typename Fn>
    auto Write(Fn&& fn) { return db.Write(conn, std::forward<Fn>(fn)); }
    template <typename Fn>
    auto Read(Fn&& fn) { return db.Read(conn, std::forward<Fn>(fn)); }
};

}  // namespace TournamentServer
