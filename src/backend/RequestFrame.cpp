#include "backend/RequestFrame.h"

namespace Tandrel::Tournaments::Frame {

Json ParametersFromPairs(const std::vector<Json>& pairs) {
    Json parameters = Json::object();
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const Json& key = pairs[i];
        const Json& value = pairs[i + 1];
        if (value.is_null() || !key.is_string()) continue;
        parameters[key.get<std::string>()] = value;
    }
    return parameters;
}

void AddStandardKeys(Json& parameters, const std::optional<std::string>& apiToken, const std::string& gameId,
                     const std::string& locale) {
    if (apiToken && !apiToken->empty()) parameters["api_token"] = *apiToken;
    if (!gameId.empty()) parameters["game_id"] = gameId;
    if (!locale.empty()) parameters["locale"] = locale;
}

Engine::Net::WebRequest BuildPost(const std::string& baseUrl, const std::string& path, const Json& parameters) {
    Engine::Net::WebRequest request;
    request.method = "POST";
    request.url = baseUrl + path;
    // A caller's text that is not UTF-8 goes out with replacement characters rather than not at all.
    request.body = parameters.dump(-1, ' ', false, Json::error_handler_t::replace);
    request.headers.emplace_back("Content-Type", "application/json");
    return request;
}

std::string InvalidJson(const std::string& body) {
    // A proxy's error page can be kilobytes of HTML: the start says what it is.
    if (body.size() <= INVALID_JSON_SHOWN) return "Invalid JSON: " + body;
    std::size_t cut = INVALID_JSON_SHOWN;
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 letters
    return "Invalid JSON: " + body.substr(0, cut) + "... (" + std::to_string(body.size()) + " bytes)";
}

Result<Json> ReadAnswer(const Engine::Net::WebResponse& response) {
    // The backend reports its own errors with a status below 400, so an error
    // status is the transport's business and its body is not looked at.
    if (response.IsError()) return Result<Json>::Fail(response.error);
    bool tooDeep = false;
    auto decoded = ParseJson(response.body, &tooDeep);
    if (tooDeep)
        return Result<Json>::Fail("Invalid JSON: nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels");
    if (!decoded || !decoded->is_object()) return Result<Json>::Fail(InvalidJson(response.body));
    if (auto it = decoded->find("error"); it != decoded->end()) {
        if (it->is_null()) return Result<Json>::Fail(std::nullopt);
        if (!it->is_string()) return Result<Json>::Fail(InvalidJson(response.body));
        return Result<Json>::Fail(it->get<std::string>());
    }
    return Result<Json>::Ok(std::move(*decoded));
}

}  // namespace Tandrel::Tournaments::Frame
