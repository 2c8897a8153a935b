#pragma once
// What the server answers, apart from how bytes reach it: one parsed HTTP request in, one
// response out. The transport (HttpServer) knows nothing of the game; this knows no sockets.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TournamentServer {

class Service;

struct HttpRequest {
    std::string method;         // "GET", "POST", ... as sent
    std::string target;         // path with the query, as sent (still percent-encoded)
    std::string host;           // the Host header, empty when absent
    std::string clientAddress;  // the peer's IP address, for per-address limits
    std::string forwardedFor;   // X-Forwarded-For, several headers joined by ","; empty when absent
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides type and length
    bool close = false;                                        // end the connection after it
};

class Router {
public:
    // `service` is borrowed and must outlive the router; `fallbackUrl` is the base URL for
    // picture links when the client's Host header is unusable; `https` picks the scheme.
    Router(Service& service, std::string fallbackUrl, bool https);

    // Safe to call from several threads at once. May wait on the database.
    HttpResponse Handle(const HttpRequest& request) const;
    // Handle for a thread that must not wait: the response when it needs nothing that waits
    // (see Service::TryCall), none when the request must go to Handle on a thread that may.
    std::optional<HttpResponse> TryHandle(const HttpRequest& request) const;

    // The answers the transport gives by itself, in the game's frame: 200 with {"error": text}.
    static HttpResponse Error(const std::string& text, bool close = false);

private:
    std::string BaseUrlOf(const HttpRequest& request) const;
    std::string ClientOf(const HttpRequest& request) const;

    Service* service;  // borrowed, see the constructor
    std::string fallbackUrl;
    std::string scheme;
};

}  // namespace TournamentServer
