#include "server/src/http/Router.h"

#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "server/src/http/ClientAddress.h"
#include "server/src/services/Service.h"

namespace TournamentServer {
namespace {

// The Host header the client used, when it is a plain host[:port]; runs on every call, so
// no regular expression.
bool IsSafeHost(const std::string& h) {
    std::size_t i = 0;
    if (!h.empty() && h[0] == '[') {
        std::size_t close = h.find(']');
        if (close == std::string::npos || close < 3 || close > 46) return false;
        for (i = 1; i < close; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(h[i])) && h[i] != ':' && h[i] != '.') return false;
        i = close + 1;
    } else {
        while (i < h.size() && (std::isalnum(static_cast<unsigned char>(h[i])) || h[i] == '.' || h[i] == '-')) ++i;
        if (i == 0 || i > 253) return false;
    }
    if (i == h.size()) return true;
    if (h[i] != ':') return false;
    std::size_t digits = h.size() - i - 1;
    if (digits < 1 || digits > 5) return false;
    for (++i; i < h.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(h[i]))) return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of one query part; "+" is a space there.
std::string Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::map<std::string, std::string> ParseQuery(const std::string& query) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(start, end - start);
        std::size_t eq = part.find('=');
        if (!part.empty()) out.emplace(Decode(part.substr(0, eq)), eq == std::string::npos ? "" : Decode(part.substr(eq + 1)));
        start = end + 1;
    }
    return out;
}

HttpResponse Json(std::string body) {
    HttpResponse r;
    r.body = std::move(body);
    return r;
}

}  // namespace

Router::Router(Service& s, std::string fallback, bool https)
    : service(&s), fallbackUrl(std::move(fallback)), scheme(https ? "https://" : "http://") {}

HttpResponse Router::Error(const std::string& text, bool close) {
    HttpResponse r = Json(nlohmann::json{{"error", text}}.dump());
    r.close = close;
    return r;
}

std::string Router::BaseUrlOf(const HttpRequest& request) const {
    const std::string& publicUrl = service->GetConfig().publicUrl;
    if (!publicUrl.empty()) return publicUrl;
    return IsSafeHost(request.host) ? scheme + request.host : fallbackUrl;
}

std::optional<HttpResponse> Router::TryHandle(const HttpRequest& request) const {
    if (request.method != "POST" || request.target.find('?') != std::string::npos) return std::nullopt;
    try {
        auto answer = service->TryCall(request.target, request.body, BaseUrlOf(request), ClientOf(request));
        if (!answer) return std::nullopt;
        return Json(std::move(*answer));
    } catch (const std::exception&) {
        return Error("Internal server error");
    }
}

std::string Router::ClientOf(const HttpRequest& request) const {
    return ClientAddress(request.clientAddress, request.forwardedFor, service->GetConfig().trustedProxies);
}

HttpResponse Router::Handle(const HttpRequest& request) const {
    const std::size_t mark = request.target.find('?');
    const std::string path = request.target.substr(0, mark);
    const std::string query = mark == std::string::npos ? "" : request.target.substr(mark + 1);
    try {
        if (request.method == "POST")
            return Json(service->Call(path, request.body, BaseUrlOf(request), ClientOf(request)));
        if (request.method != "GET") return Error("Method not allowed");

        if (path == "/promos/pick") {
            std::map<std::string, std::string> keys;
            for (auto& [k, v] : ParseQuery(query))
                if (k == "g" || k == "p" || k == "f" || k == "w") keys[k] = v;
            return Json(service->PickPromos(keys, BaseUrlOf(request)).dump());
        }
        // Picture names are matched as sent: an encoded "/" or "." never reaches the folder.
        static const std::regex picture(R"(^/images/([a-z]+)/([A-Za-z0-9_\-]+)\.png$)");
        std::smatch m;
        if (std::regex_match(path, m, picture)) {
            auto png = service->GetImages().Get(m[1], m[2]);
            if (png) {
                HttpResponse r;
                r.contentType = "image/png";
                r.body = std::move(*png);
                r.headers.emplace_back("Cache-Control", "public, max-age=86400");
                return r;
            }
        }
        // A missing picture stays a real 404 so no image cache keeps an error page.
        if (path.rfind("/images/", 0) == 0) {
            HttpResponse r = Error("Unknown picture");
            r.status = 404;
            return r;
        }
        if (path == "/") return Json(R"({"service":"darts-server","status":"ok"})");
        return Error("Unknown path");
    } catch (const std::exception&) {
        return Error("Internal server error");
    }
}

}  // namespace TournamentServer
