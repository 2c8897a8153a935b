// darts-sync-server: the real-time game server. Players of the same match id
// meet in a duel over TLS; the first line of output is where it listens and
// the second the public key clients pin.
#include <csignal>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "server/sync/SyncListener.h"

namespace {
// The type a signal handler may write; volatile makes the waiting loop read it anew each time.
volatile std::sig_atomic_t stopRequested = 0;
// Only sets the flag, because Stop takes locks and joins threads, which a signal handler must not
// do.
void RequestStop(int) { stopRequested = 1; }
}  // namespace

// Returns 0 after a requested stop, 1 when start-up fails with an exception and 2 when only half
// of the certificate pair is given.
int main(int argc, char** argv) {
    CLI::App cli{"Zephrin Darts real-time game server"};
    SyncGameServer::ListenerSettings listen;
    SyncGameServer::HubSettings hub;
    // The default folder is relative to the working directory, so starting from another directory
    // generates another pair with another public key.
    std::string certFile, keyFile, devFolder = "sync-tls";
    cli.add_option("--host", listen.host, "Address to listen on (\"::\" or \"0.0.0.0\" for all)")->capture_default_str();
    cli.add_option("--port", listen.port, "TCP port; 0 picks a free one")->capture_default_str();
    cli.add_option("--tls-cert", certFile, "PEM certificate chain");
    cli.add_option("--tls-key", keyFile, "PEM private key");
    cli.add_option("--dev-tls-dir", devFolder,
                   "Without --tls-cert/--tls-key: folder of the generated development pair")
        ->capture_default_str();
    cli.add_option("--max-connections", listen.maxConnections, "Connections served at once")
        ->capture_default_str()
        ->check(CLI::Range(1, 4096));
    cli.add_option("--rounds", hub.rules.rounds, "Turns of three darts per player")
        ->capture_default_str()
        ->check(CLI::Range(1, 20));
    cli.add_option("--turn-seconds", hub.rules.turnSeconds, "Seconds a turn may last")
        ->capture_default_str()
        ->check(CLI::Range(1.0f, 600.0f));
    cli.add_option("--grace-seconds", hub.graceSeconds, "Seconds a dropped player may take to come back")
        ->capture_default_str()
        ->check(CLI::Range(0.0f, 600.0f));
    cli.add_option("--heartbeat-seconds", hub.heartbeatSeconds, "Longest silence towards a client")
        ->capture_default_str()
        ->check(CLI::Range(0.5f, 14.0f));
    // Returns from main by itself on a bad option, a value out of range or --help.
    CLI11_PARSE(cli, argc, argv);
    // True when exactly one of the two is given. Without this test, a lone --tls-key would be
    // ignored in favour of the development pair.
    if (certFile.empty() != keyFile.empty()) {
        std::fprintf(stderr, "darts-sync-server: give both --tls-cert and --tls-key, or neither\n");
        return 2;
    }
    try {
        auto context = certFile.empty() ? SyncGameServer::DevelopmentContextIn(devFolder)
                                        : SyncGameServer::LoadServerContext(certFile, keyFile);
        SyncGameServer::SyncListener server(listen, hub, std::move(context));
        // Prints server.Port() rather than the option, which may have been 0.
        std::printf("listening on %s:%u\npublic key %s\n", listen.host.c_str(), server.Port(),
                    server.PinnedKey().c_str());
        // Output to a pipe is buffered, so without the flush a program waiting for these lines
        // would not see them while the server runs.
        std::fflush(stdout);
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        while (!stopRequested) pause();
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "darts-sync-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
