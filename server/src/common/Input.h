#pragma once
// Reading the keys of a request body. Every problem becomes an ApiError whose text the
// client receives as {"error": text}; nothing has been changed when one is thrown.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace TournamentServer {

class ApiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Input {

// Request bodies nest lists and objects at most this deep; nothing that reads, stores or
// writes them back then recurses without bound.
inline constexpr int MAX_JSON_DEPTH = 32;

// The body as JSON, discarded when it is not JSON; `nestedTooDeep` is set when it nests
// deeper than MAX_JSON_DEPTH (and is then discarded too).
nlohmann::json ParseBody(const std::string& body, bool& nestedTooDeep);

// A 32-bit integer that must be present and written as a JSON integer.
int RequireInt(const nlohmann::json& body, const char* key);
std::optional<int> OptionalInt(const nlohmann::json& body, const char* key);
bool RequireBool(const nlohmann::json& body, const char* key);
std::string RequireText(const nlohmann::json& body, const char* key, std::size_t maxLength = 4096);
std::optional<std::string> OptionalText(const nlohmann::json& body, const char* key, std::size_t maxLength = 4096);

// Dotted version numbers, compared part by part ("1.10.0" > "1.9.2"); none when malformed.
std::optional<int> CompareVersions(const std::string& a, const std::string& b);

}  // namespace Input
}  // namespace TournamentServer
