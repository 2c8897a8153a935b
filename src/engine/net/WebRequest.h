#pragma once
// One web request and what came back. Plain data, so that code which only
// builds requests or reads answers needs nothing of the transport.
#include <string>
#include <utility>
#include <vector>

namespace Engine::Net {

struct WebRequest {
    std::string method = "GET";  // "GET", "POST", or any other verb sent as is
    std::string url;
    std::string body;  // raw bytes, sent unchanged (empty: no body)
    std::vector<std::pair<std::string, std::string>> headers;
};

struct WebResponse {
    long status = 0;        // HTTP status; 0 when no answer arrived at all
    std::string body;       // the whole answer, also for error statuses
    std::string error;      // transport's description; empty when the request succeeded
    bool networkError = false;  // no HTTP answer (connection, name resolution, TLS, ...)

    // A network failure or an HTTP status of 400 and above.
    bool IsError() const { return !error.empty(); }
};

}  // namespace Engine::Net
