// darts-server: the reference tournament backend, stand-alone.
#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "log/Log.h"
#include "server/src/common/IpAddress.h"
#include "server/src/common/PrivateFolder.h"
#include "server/src/config/Config.h"
#include "server/src/http/HttpServer.h"
#include "server/src/http/TlsDev.h"
#include "server/src/services/Service.h"
#include "server/src/storage/postgres/PostgresDatabase.h"

namespace {

using namespace TournamentServer;

// "HOST:PORT", "[v6]:PORT"; false when malformed.
bool ParseListen(const std::string& text, std::string& host, int& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    std::string p = text.substr(colon + 1);
    if (host.empty() || p.find_first_not_of("0123456789") != std::string::npos || p.size() > 5) return false;
    port = std::stoi(p);
    return port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
    TournamentServer::EnablePostgresStorage();
    CLI::App app{"darts-server: the Zephrin Darts tournament backend (accounts, tournaments, matches against "
                 "players or bots, leagues, shop, trophies and cross-promotion) over HTTP or HTTPS.\n"
                 "The first line of output is the base URL it serves on; SIGINT or SIGTERM stops it."};
    std::string listen = "127.0.0.1:" + std::to_string(DEFAULT_PORT);
    std::string dataDir = "darts-server-data";
    std::string database, configFile, tlsCert, tlsKey, publicUrl, logLevel = "info";
    bool generateTls = false, printDefault = false, allowDevSecrets = false;
    int threads = 0, callThreads = 0, maxConnections = 0;
    std::vector<std::string> trustedProxies;
    double idleSeconds = 5, headerSeconds = 10, bodySeconds = 10;
    app.add_option("--listen", listen,
                   "HOST:PORT to listen on; 0.0.0.0:47800 serves the whole network, port 0 picks a free one")
        ->capture_default_str();
    app.add_option("--data", dataDir, "folder for the database (darts-server.sqlite) and generated pictures")
        ->capture_default_str();
    app.add_option("--database", database,
                   "postgresql://USER[:PASSWORD]@HOST[:PORT]/DB to share one PostgreSQL database between "
                   "several instances (default: SQLite in the data folder)");
    app.add_option("--config", configFile,
                   "JSON file merged over the built-in configuration (see --print-default-config)");
    app.add_option("--tls-cert", tlsCert, "PEM certificate; with --tls-key the server speaks HTTPS");
    app.add_option("--tls-key", tlsKey, "PEM private key of --tls-cert");
    app.add_flag("--generate-tls", generateTls,
                 "create a self-signed development certificate and key (at --tls-cert/--tls-key, by default "
                 "DATA/tls/dev-cert.pem and DATA/tls/dev-key.pem) unless they exist, and serve HTTPS with them");
    app.add_option("--public-url", publicUrl,
                   "base URL used in picture links (default: the host the client connected to)");
    app.add_flag("--allow-development-secrets", allowDevSecrets,
                 "serve beyond loopback even with the built-in (public) sandbox secrets; only for a trusted network");
    app.add_option("--threads", threads,
                   "worker threads for requests; connections need none of their own (default: one per core)")
        ->check(CLI::Range(0, 256));
    app.add_option("--call-threads", callThreads,
                   "threads that compute answers and may wait on the database (default: four per worker, at least 16)")
        ->check(CLI::Range(0, 1024));
    app.add_option("--max-connections", maxConnections,
                   "open connections at most; one more is refused with 503 (default: the open-file limit, "
                   "raised to its ceiling, less a reserve)")
        ->check(CLI::Range(0, 1 << 20));
    app.add_option("--trusted-proxy", trustedProxies,
                   "IP address of a load balancer in front; its X-Forwarded-For names the client for the "
                   "per-address limits (adds to rate_limits.trusted_proxies; may be repeated)");
    app.add_option("--idle-timeout", idleSeconds, "seconds a kept-alive connection may wait for its next request")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--header-timeout", headerSeconds,
                   "seconds from a request's first byte (or the TLS hello) to the end of its header")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--body-timeout", bodySeconds, "seconds to read a request's body and write its answer")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--log-level", logLevel, "debug, info, warn, error or off")
        ->capture_default_str()
        ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}));
    app.add_flag("--print-default-config", printDefault,
                 "print the built-in configuration as JSON (game id, minimum client version, tournaments, shop, "
                 "trophies, timings, ...) and exit");
    CLI11_PARSE(app, argc, argv);

    if (printDefault) {
        std::cout << DefaultConfigJson().dump(2) << std::endl;
        return 0;
    }

    Logging::Level level = Logging::Level::Info;
    Logging::ParseLevel(logLevel, level);
    Logging::SetMinimumLevel(level);
    Logging::SetConsolePattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");

    ServerOptions options;
    if (!ParseListen(listen, options.host, options.port)) {
        std::cerr << "darts-server: --listen must be HOST:PORT, got " << listen << "\n";
        return 2;
    }
    try {
        options.config = configFile.empty() ? Config::Default() : Config::FromFile(configFile);
    } catch (const std::exception& e) {
        std::cerr << "darts-server: " << e.what() << "\n";
        return 2;
    }
    if (!publicUrl.empty()) options.config.publicUrl = publicUrl;
    for (const std::string& proxy : trustedProxies) {
        auto address = CanonicalIp(proxy);
        if (!address) {
            std::cerr << "darts-server: --trusted-proxy must be an IP address, got " << proxy << "\n";
            return 2;
        }
        options.config.trustedProxies.push_back(*address);
    }
    options.maxConnections = maxConnections;
    // Every connection is a descriptor: use all the system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    options.dataDir = dataDir;
    options.database = database;
    options.threads = threads;
    options.callThreads = callThreads;
    auto ms = [](double seconds) { return std::chrono::milliseconds(static_cast<long long>(seconds * 1000)); };
    options.deadlines = {ms(idleSeconds), ms(headerSeconds), ms(bodySeconds)};

    if (generateTls) {
        if (tlsCert.empty()) tlsCert = (std::filesystem::path(dataDir) / "tls" / "dev-cert.pem").string();
        if (tlsKey.empty()) tlsKey = (std::filesystem::path(dataDir) / "tls" / "dev-key.pem").string();
        if (!std::filesystem::exists(tlsCert) || !std::filesystem::exists(tlsKey)) {
            char hostname[256] = {};
            gethostname(hostname, sizeof hostname - 1);
            try {
                EnsurePrivateFolder(dataDir);  // before the certificate's folder is made inside it
                std::vector<std::string> names = {hostname};
                if (options.host != "0.0.0.0" && options.host != "::") names.push_back(options.host);
                GenerateSelfSigned(tlsCert, tlsKey, names);
                Logging::Infof("wrote a self-signed development certificate to {}", tlsCert);
            } catch (const std::exception& e) {
                std::cerr << "darts-server: " << e.what() << "\n";
                return 1;
            }
        }
    }
    if (tlsCert.empty() != tlsKey.empty()) {
        std::cerr << "darts-server: --tls-cert and --tls-key go together\n";
        return 2;
    }
    options.tlsCert = tlsCert;
    options.tlsKey = tlsKey;

    options.allowDevelopmentSecrets = allowDevSecrets;
    if (allowDevSecrets)
        Logging::Write(Logging::Level::Warning, "serving with the built-in development secrets: anyone who can reach "
                                                "this server can forge purchases and Google sign-ins");

    // Signals are taken by sigwait below, so no worker thread is interrupted by them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Server server(std::move(options));
        server.Start();
        std::cout << server.BaseUrl() << std::endl;
        Logging::Infof("serving on {} with data in {} ({})", server.BaseUrl(), dataDir,
                       server.GetService().GetDatabase().Describe());
        int sig = 0;
        sigwait(&stopSignals, &sig);
        Logging::Infof("stopping ({})", sig == SIGINT ? "SIGINT" : "SIGTERM");
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "darts-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
