#pragma once
// How one backend call is put on the wire and how its answer is read. Pure
// functions: the API feeds them its configuration and the transport's answer.
#include <optional>
#include <string>
#include <vector>

#include "backend/Json.h"
#include "backend/Result.h"
#include "engine/net/WebRequest.h"

namespace Tandrel::Tournaments::Frame {

// A flat list: key, value, key, value, ... A trailing key without a value is
// ignored, a null value leaves its key out, a later pair replaces an earlier one.
Json ParametersFromPairs(const std::vector<Json>& pairs);

// The keys every call carries; they replace a caller's pair of the same name.
// Empty or missing values are left out.
void AddStandardKeys(Json& parameters, const std::optional<std::string>& apiToken, const std::string& gameId,
                     const std::string& locale);

// POST of the parameters' JSON text to `baseUrl` + `path`.
Engine::Net::WebRequest BuildPost(const std::string& baseUrl, const std::string& path, const Json& parameters);

// The transport's answer as a Result: the transport's error for a network
// failure or a status of 400 and above; the backend's "error" text; the object
// itself; or "Invalid JSON: " and the body when it is no JSON object.
Result<Json> ReadAnswer(const Engine::Net::WebResponse& response);

// "Invalid JSON: " + body; a body longer than INVALID_JSON_SHOWN bytes is cut
// there (before a whole letter) and ends in "... (N bytes)".
inline constexpr std::size_t INVALID_JSON_SHOWN = 200;
std::string InvalidJson(const std::string& body);

}  // namespace Tandrel::Tournaments::Frame
