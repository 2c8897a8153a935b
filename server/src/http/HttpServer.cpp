// The only translation unit that sees Boost.Beast and Asio: keep it that way, they are heavy.
#include "server/src/http/HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "log/Log.h"
#include "server/src/http/Router.h"
#include "server/src/services/Service.h"

namespace TournamentServer {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using boost::system::error_code;

constexpr std::size_t MAX_HEADER_BYTES = 16 * 1024;
// After an answer that ends the connection, what the client still sends is read and dropped
// for a moment, so closing does not reset the connection before the answer is read.
constexpr std::size_t MAX_DRAIN_BYTES = 1024 * 1024;
constexpr std::chrono::milliseconds DRAIN_TIME{1000};

bool IsTls(const ServerOptions& o) { return !o.tlsCert.empty() && !o.tlsKey.empty(); }

bool IsWildcard(const std::string& host) { return host == "0.0.0.0" || host == "::" || host.empty(); }

bool UsesDevelopmentSecrets(const Config& c) {
    const Config defaults = Config::Default();
    return c.sandboxStoreSecret == defaults.sandboxStoreSecret || c.sandboxGoogleSecret == defaults.sandboxGoogleSecret;
}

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

struct SessionSettings {
    const Router* router;  // owned by the transport, outlives every session
    net::thread_pool* calls;  // where answers are computed (they may wait on the database)
    std::size_t maxBodyBytes;
    ConnectionDeadlines deadlines;
    std::atomic<int>* openConnections;  // owned by the transport; each session counts itself
};

// Descriptors kept back from the connection cap for the database, the pictures and the logs.
constexpr int RESERVED_DESCRIPTORS = 128;
// Refused connections being answered at once at most; past it a refused one is just closed.
constexpr int MAX_REFUSING = 256;
constexpr std::chrono::milliseconds REFUSAL_TIME{500};
constexpr std::chrono::seconds CAP_WARNING_EVERY{10};
constexpr const char* REFUSAL =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 1\r\n"
    "Connection: close\r\nContent-Length: 73\r\n\r\n"
    "{\"error\":\"Server busy: too many open connections, try again in a moment\"}";

int ConnectionCap(int configured) {
    if (configured > 0) return configured;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return 65536;
    return std::max(16, static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 20)) - RESERVED_DESCRIPTORS);
}

// A connection past the cap: the refusal goes out, what the client sent is read and
// dropped for a moment (so closing does not reset the connection before the refusal is
// read), then it is closed.
class Refusal : public std::enable_shared_from_this<Refusal> {
public:
    Refusal(tcp::socket socket, std::atomic<int>& refusing) : stream(std::move(socket)), refusing(refusing) {}
    ~Refusal() { --refusing; }
    void Run() {
        stream.expires_after(REFUSAL_TIME);
        net::async_write(stream, net::buffer(REFUSAL, std::strlen(REFUSAL)),
                         [self = shared_from_this()](error_code ec, std::size_t) {
                             if (ec) return;
                             error_code ignored;
                             self->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                             self->Drain();
                         });
    }

private:
    void Drain() {
        stream.async_read_some(net::buffer(scratch), [self = shared_from_this()](error_code ec, std::size_t) {
            if (!ec) self->Drain();
        });
    }
    beast::tcp_stream stream;
    std::atomic<int>& refusing;
    std::array<char, 1024> scratch{};
};

// One connection's life: wait for a request, read its header and body under their deadlines,
// answer, and start over while the client keeps the connection alive. A connection stays on
// one worker's io_context, so its steps never overlap.
template <class Derived>
class Session {
public:
    Session(const SessionSettings& s, std::string peer) : settings(s), address(std::move(peer)) {}
    ~Session() { settings.openConnections->fetch_sub(1); }

protected:
    Derived& Self() { return static_cast<Derived&>(*this); }
    beast::tcp_stream& Tcp() { return beast::get_lowest_layer(Self().Stream()); }

    void WaitForRequest() {
        if (buffer.size() > 0) return ReadHeader();  // a pipelined request is already here
        Tcp().expires_after(settings.deadlines.idle);
        Self().Stream().async_read_some(buffer.prepare(2048), [self = Self().shared_from_this()](error_code ec, std::size_t n) {
            self->buffer.commit(n);
            if (ec) return self->Fail(ec);
            self->ReadHeader();
        });
    }

    void ReadHeader() {
        parser.emplace();
        parser->header_limit(MAX_HEADER_BYTES);
        parser->body_limit(settings.maxBodyBytes);
        Tcp().expires_after(settings.deadlines.header);
        http::async_read_header(Self().Stream(), buffer, *parser, [self = Self().shared_from_this()](error_code ec, std::size_t) {
            if (ec) return self->Fail(ec);
            self->OnHeader();
        });
    }

    void OnHeader() {
        auto& req = parser->get();
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            interim.emplace(http::status::continue_, req.version());
            Tcp().expires_after(settings.deadlines.body);
            http::async_write(Self().Stream(), *interim, [self = Self().shared_from_this()](error_code ec, std::size_t) {
                if (ec) return self->Fail(ec);
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        Tcp().expires_after(settings.deadlines.body);
        http::async_read(Self().Stream(), buffer, *parser, [self = Self().shared_from_this()](error_code ec, std::size_t) {
            if (ec) return self->Fail(ec);
            self->Answer();
        });
    }

    void Answer() {
        auto& req = parser->get();
        HttpRequest in;
        in.method = std::string(req.method_string());
        in.target = std::string(req.target());
        in.host = std::string(req[http::field::host]);
        in.clientAddress = address;
        for (auto [it, end] = req.equal_range("X-Forwarded-For"); it != end; ++it) {
            if (!in.forwardedFor.empty()) in.forwardedFor += ',';
            in.forwardedFor.append(it->value().data(), it->value().size());
        }
        in.body = std::move(req.body());
        // Reads of a database in this process are answered right here: handing them to
        // another thread and back costs two wake-ups, more than the answer itself.
        if (auto now = settings.router->TryHandle(in)) return Send(*now, req.version(), req.keep_alive());
        // Anything else is computed on the call pool: a call waiting on the database (a
        // commit group's sync) holds no worker, so the other connections of this worker go on.
        net::post(*settings.calls, [self = Self().shared_from_this(), in = std::move(in), version = req.version(),
                                    keepAlive = req.keep_alive()]() mutable {
            HttpResponse out = self->settings.router->Handle(in);
            net::post(self->Tcp().get_executor(), [self, out = std::move(out), version, keepAlive] {
                self->Send(out, version, keepAlive);
            });
        });
    }

    void Send(const HttpResponse& out, unsigned version, bool keepAlive) {
        keepAlive = keepAlive && !out.close;
        response.emplace(static_cast<http::status>(out.status), version);
        response->set(http::field::content_type, out.contentType);
        for (auto& [name, value] : out.headers) response->set(name, value);
        response->body() = out.body;
        response->keep_alive(keepAlive);
        response->prepare_payload();
        Tcp().expires_after(settings.deadlines.body);
        http::async_write(Self().Stream(), *response, [self = Self().shared_from_this(), keepAlive](error_code ec, std::size_t) {
            if (ec) return self->Fail(ec);
            self->response.reset();
            if (!keepAlive) return self->Self().Finish();
            self->parser.reset();
            self->WaitForRequest();
        });
    }

    // Errors of the request itself are answered; a broken, closed or late connection is
    // simply dropped.
    void Fail(error_code ec) {
        if (ec == http::error::body_limit) return Send(Router::Error("Request body too large", true), 11, false);
        if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return Send(Router::Error("Bad request", true), 11, false);
    }

    void Drain() {
        error_code ignored;
        Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
        Tcp().expires_after(DRAIN_TIME);
        drained = 0;
        DrainMore();
    }

    void DrainMore() {
        Tcp().async_read_some(net::buffer(scratch), [self = Self().shared_from_this()](error_code ec, std::size_t n) {
            self->drained += n;
            if (!ec && self->drained < MAX_DRAIN_BYTES) self->DrainMore();
        });
    }

    const SessionSettings& settings;
    std::string address;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    std::optional<http::response<http::empty_body>> interim;
    std::optional<http::response<http::string_body>> response;
    std::array<char, 4096> scratch{};
    std::size_t drained = 0;
};

class PlainSession : public Session<PlainSession>, public std::enable_shared_from_this<PlainSession> {
public:
    PlainSession(tcp::socket socket, const SessionSettings& s, std::string peer)
        : Session(s, std::move(peer)), stream(std::move(socket)) {}
    beast::tcp_stream& Stream() { return stream; }
    void Finish() { Drain(); }
    void Run() {
        net::dispatch(stream.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
    }

private:
    friend class Session<PlainSession>;
    beast::tcp_stream stream;
};

class TlsSession : public Session<TlsSession>, public std::enable_shared_from_this<TlsSession> {
public:
    TlsSession(tcp::socket socket, ssl::context& tls, const SessionSettings& s, std::string peer)
        : Session(s, std::move(peer)), stream(std::move(socket), tls) {}
    beast::ssl_stream<beast::tcp_stream>& Stream() { return stream; }
    // A TLS connection ends with its close_notify, so the client knows the answer is whole.
    void Finish() {
        beast::get_lowest_layer(stream).expires_after(DRAIN_TIME);
        stream.async_shutdown([self = shared_from_this()](error_code) { self->Drain(); });
    }
    void Run() {
        net::dispatch(stream.get_executor(), [self = shared_from_this()] {
            // The handshake is held to the header deadline: a silent client is a slow one.
            beast::get_lowest_layer(self->stream).expires_after(self->settings.deadlines.header);
            self->stream.async_handshake(ssl::stream_base::server, [self](error_code ec) {
                if (!ec) self->WaitForRequest();
            });
        });
    }

private:
    friend class Session<TlsSession>;
    beast::ssl_stream<beast::tcp_stream> stream;
};

}  // namespace

// One io_context per worker thread: a connection lives on one of them from accept to close,
// so the workers share no scheduler and no lock while they serve.
struct Server::Transport {
    Transport(const ServerOptions& o, Service& service, const std::string& baseUrl, int threads, int callThreads)
        : router(service, baseUrl, IsTls(o)),
          calls(static_cast<std::size_t>(callThreads)),
          settings{&router, &calls, o.maxBodyBytes, o.deadlines, &openConnections},
          maxConnections(ConnectionCap(o.maxConnections)),
          contexts(MakeContexts(threads)),
          acceptor(*contexts[0]), retry(*contexts[0]) {
        for (auto& c : contexts) idleGuards.emplace_back(c->get_executor());
    }

    static std::vector<std::unique_ptr<net::io_context>> MakeContexts(int threads) {
        std::vector<std::unique_ptr<net::io_context>> out;
        for (int i = 0; i < threads; ++i) out.push_back(std::make_unique<net::io_context>(1));
        return out;
    }

    void Accept() {
        net::io_context& home = *contexts[nextContext++ % contexts.size()];
        acceptor.async_accept(home, [this](error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (ec) {
                // Out of descriptors and the like: try again shortly instead of spinning.
                retry.expires_after(std::chrono::milliseconds(50));
                retry.async_wait([this](error_code waitError) {
                    if (!waitError) Accept();
                });
                return;
            }
            error_code ignored;
            // Answers go out as header and body writes; Nagle and delayed ACKs would add 40 ms.
            socket.set_option(tcp::no_delay(true), ignored);
            if (openConnections.load() >= maxConnections) {
                Refuse(std::move(socket));
                return Accept();
            }
            ++openConnections;
            auto peer = socket.remote_endpoint(ignored);
            std::string address = ignored ? std::string() : peer.address().to_string();
            if (tls)
                std::make_shared<TlsSession>(std::move(socket), *tls, settings, std::move(address))->Run();
            else
                std::make_shared<PlainSession>(std::move(socket), settings, std::move(address))->Run();
            Accept();
        });
    }

    void Refuse(tcp::socket socket) {
        auto now = std::chrono::steady_clock::now();
        if (now >= nextCapWarning) {
            nextCapWarning = now + CAP_WARNING_EVERY;
            Logging::Write(Logging::Level::Warning, "refusing connections: " + std::to_string(maxConnections) +
                                                        " are open, the most allowed (--max-connections)");
        }
        if (tls || refusing.load() >= MAX_REFUSING) return;  // closed as the socket goes
        ++refusing;
        std::make_shared<Refusal>(std::move(socket), refusing)->Run();
    }

    void Stop() {
        for (auto& c : contexts) c->stop();
        for (auto& w : workers) w.join();
        calls.join();  // the calls in flight finish; their answers go nowhere
    }

    Router router;
    net::thread_pool calls;
    // Before the io_contexts: the sessions and refusals they still hold count themselves out.
    std::atomic<int> openConnections{0};
    std::atomic<int> refusing{0};
    SessionSettings settings;
    const int maxConnections;
    std::chrono::steady_clock::time_point nextCapWarning{};  // only touched by the accept handler
    // Declared before the io_contexts, so the sessions they still hold when they go (and with
    // them their TLS streams) are gone before the TLS context and the settings they use.
    std::optional<ssl::context> tls;
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> idleGuards;
    tcp::acceptor acceptor;
    net::steady_timer retry;
    std::size_t nextContext = 0;  // only touched by the accept handler, one at a time
    std::vector<std::thread> workers;
};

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

void Server::Start() {
    if (transport) return;
    error_code ec;
    auto address = net::ip::make_address(IsWildcard(options.host) ? "0.0.0.0" : options.host, ec);
    if (ec) {
        // A name such as "localhost": take its first address.
        net::io_context resolving;
        tcp::resolver resolver(resolving);
        auto found = resolver.resolve(options.host, "", ec);
        if (ec || found.empty()) throw std::runtime_error("cannot resolve " + options.host);
        address = found.begin()->endpoint().address();
    }
    if (!address.is_loopback() && UsesDevelopmentSecrets(options.config) && !options.allowDevelopmentSecrets)
        throw std::runtime_error("refusing to serve " + options.host +
                                 " with the built-in development secrets: set secrets.sandbox_store_secret and "
                                 "secrets.sandbox_google_secret in --config (or pass --allow-development-secrets)");
    port = options.port;  // the fallback picture URL needs it before the real one is known
    const int threads =
        options.threads > 0 ? options.threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const int callThreads = options.callThreads > 0 ? options.callThreads : std::max(16, 4 * threads);
    auto t = std::make_unique<Transport>(options, *service, BaseUrl(), threads, callThreads);
    if (IsTls(options)) {
        try {
            t->tls.emplace(ssl::context::tls_server);
            t->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                                ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::no_compression);
            t->tls->use_certificate_chain_file(options.tlsCert);
            t->tls->use_private_key_file(options.tlsKey, ssl::context::pem);
        } catch (const boost::system::system_error&) {
            throw std::runtime_error("cannot load the TLS certificate or key");
        }
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(std::max(0, options.port)));
    t->acceptor.open(endpoint.protocol(), ec);
    if (!ec) t->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) t->acceptor.bind(endpoint, ec);
    // Many players (or a benchmark) connect at once: a wide backlog.
    if (!ec) t->acceptor.listen(1024, ec);
    if (ec) throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port));
    port = t->acceptor.local_endpoint().port();
    t->router = Router(*service, BaseUrl(), IsTls(options));

    t->Accept();
    for (auto& c : t->contexts) t->workers.emplace_back([io = c.get()] { io->run(); });
    transport = std::move(t);
}

void Server::Stop() {
    if (!transport) return;
    // Calls being answered finish on their threads; pending reads, waits and writes are
    // dropped with the io_contexts, which close their sockets.
    transport->Stop();
    transport.reset();
}

}  // namespace TournamentServer
