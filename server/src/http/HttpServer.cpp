#include "server/src/http/HttpServer.h"

#include <httplib.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <spdlog/spdlog.h>

#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>

#include "server/src/services/Service.h"

namespace TournamentServer {
namespace {

constexpr const char* JSON_TYPE = "application/json";

bool IsTls(const ServerOptions& o) { return !o.tlsCert.empty() && !o.tlsKey.empty(); }

bool IsWildcard(const std::string& host) { return host == "0.0.0.0" || host == "::" || host.empty(); }

// A non-loopback IPv4 address of this machine, to print a URL friends can use.
std::string LanAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "127.0.0.1";
    std::string found = "127.0.0.1";
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char host[NI_MAXHOST];
        if (getnameinfo(a->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) continue;
        std::string h = host;
        if (h.rfind("127.", 0) != 0) {
            found = h;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

// The Host header the client used, when it is a plain host[:port].
bool IsSafeHost(const std::string& h) {
    static const std::regex pattern(R"(^([A-Za-z0-9.\-]{1,253}|\[[0-9A-Fa-f:.]{2,45}\])(:[0-9]{1,5})?$)");
    return std::regex_match(h, pattern);
}

}  // namespace

Server::Server(ServerOptions o) : options(std::move(o)) {
    if (options.dataDir.empty()) throw std::runtime_error("no data folder given");
    service = std::make_unique<Service>(options.config, options.dataDir, options.clock, options.database);
}

Server::~Server() { Stop(); }

std::string Server::BaseUrl() const {
    std::string host = IsWildcard(options.host) ? LanAddress() : options.host;
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(IsTls(options) ? "https" : "http") + "://" + host + ":" + std::to_string(port);
}

void Server::Routes() {
    const std::string fallback = BaseUrl();
    const std::string scheme = IsTls(options) ? "https://" : "http://";
    const std::string publicUrl = options.config.publicUrl;
    auto baseUrlOf = [fallback, scheme, publicUrl](const httplib::Request& req) {
        if (!publicUrl.empty()) return publicUrl;
        std::string host = req.get_header_value("Host");
        return IsSafeHost(host) ? scheme + host : fallback;
    };

    // The body is read here, not by the library: a chunked body has no length up front and
    // the library would take it whole, however big.
    const std::size_t maxBody = options.maxBodyBytes;
    http->Post(".*", [this, baseUrlOf, maxBody](const httplib::Request& req, httplib::Response& res,
                                                const httplib::ContentReader& read) {
        std::string body;
        bool tooLarge = std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) > maxBody;
        bool complete = !tooLarge && read([&](const char* data, std::size_t length) {
            if (body.size() + length > maxBody) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        res.status = 200;
        if (!complete) {
            res.set_header("Connection", "close");
            res.set_content(nlohmann::json{{"error", tooLarge ? "Request body too large" : "Bad request"}}.dump(), JSON_TYPE);
            return;
        }
        res.set_content(service->Call(req.path, body, baseUrlOf(req)).dump(), JSON_TYPE);
    });
    http->Get("/promos/pick", [this, baseUrlOf](const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> query;
        for (const char* key : {"g", "p", "f", "w"})
            if (req.has_param(key)) query[key] = req.get_param_value(key);
        res.set_content(service->PickPromos(query, baseUrlOf(req)).dump(), JSON_TYPE);
    });
    http->Get(R"(/images/([a-z]+)/([A-Za-z0-9_\-]+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        auto png = service->GetImages().Get(req.matches[1], req.matches[2]);
        if (!png) {
            res.status = 404;
            res.set_content(R"({"error":"Unknown picture"})", JSON_TYPE);
            return;
        }
        res.set_header("Cache-Control", "public, max-age=86400");
        res.set_content(*png, "image/png");
    });
    http->Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"service":"darts-server","status":"ok"})", JSON_TYPE);
    });

    // Failures answer 200 with {"error": ...} (the game reads the text only from such
    // answers); a missing picture stays a 404 so no image cache keeps an error page.
    http->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (res.status == 404 && req.path.rfind("/images/", 0) == 0) {
            res.set_content(R"({"error":"Unknown picture"})", JSON_TYPE);
            return httplib::Server::HandlerResponse::Handled;
        }
        std::string text = res.status == 413   ? "Request body too large"
                           : res.status == 404 ? "Unknown path"
                           : res.status == 405 ? "Method not allowed"
                                               : "Bad request";
        res.status = 200;
        res.set_content(nlohmann::json{{"error", text}}.dump(), JSON_TYPE);
        return httplib::Server::HandlerResponse::Handled;
    }));
    http->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 200;
        res.set_content(R"({"error":"Internal server error"})", JSON_TYPE);
    });
}

void Server::Start() {
    if (http) return;
    if (IsTls(options)) {
        auto tls = std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
        if (!tls->is_valid()) throw std::runtime_error("cannot load the TLS certificate or key");
        http = std::move(tls);
    } else {
        http = std::make_unique<httplib::Server>();
    }
    // A worker stays with a keep-alive connection until it goes idle, so there are more
    // workers than cores: one per player connected at the same moment.
    int threads = options.threads > 0 ? options.threads
                                      : std::max(16, 2 * static_cast<int>(std::thread::hardware_concurrency()));
    http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http->set_payload_max_length(options.maxBodyBytes);
    http->set_keep_alive_max_count(1000);
    http->set_keep_alive_timeout(options.keepAliveSeconds);

    // The library listens with a backlog of 5, which drops connections when many players
    // (or a benchmark) connect at once; widen it on the bound socket.
    auto listenSocket = std::make_shared<std::atomic<int>>(-1);
    http->set_socket_options([listenSocket](socket_t sock) {
        httplib::default_socket_options(sock);
        // Answers go out as header and body writes; without this, Nagle and delayed ACKs
        // add 40 ms to every call. Accepted connections inherit the option.
        int on = 1;
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        int none = -1;
        listenSocket->compare_exchange_strong(none, static_cast<int>(sock));
    });
    if (options.port == 0) {
        port = http->bind_to_any_port(options.host);
    } else {
        port = http->bind_to_port(options.host, options.port) ? options.port : -1;
    }
    if (port <= 0) {
        http.reset();
        throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port));
    }
    if (listenSocket->load() >= 0) ::listen(listenSocket->load(), 1024);
    Routes();
    thread = std::thread([this] { http->listen_after_bind(); });
    // stop() before the accept loop runs would be lost; wait until it does.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!http->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::Stop() {
    if (!http) return;
    http->stop();
    if (thread.joinable()) thread.join();
    http.reset();
}

}  // namespace TournamentServer
