// `darts --headless-duel --sync HOST:PORT --match-id ID`: the bot plays one side of
// a real-time duel against the game server, without a window, and prints every
// message sent and received as a JSON line, then the result.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "app/Commands.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "realtime/DuelAutoPlayer.h"
#include "realtime/MessageJson.h"
#include "realtime/PacketFactory.h"
#include "realtime/SyncServerController.h"

namespace {

// Filled by the command-line options and copied once per run. keepAliveSeconds has no option, so
// it stays at 5.
struct DuelOptions {
    std::string url;  // [tls://]host:port, [v6-address]:port
    std::string matchId;
    std::string token;
    // 0 means not given; the runner then derives an id from the seed.
    std::int64_t userId = 0;
    float accuracy = 0.8f;
    std::uint32_t seed = 1;
    std::string serverName;  // empty: the host of the URL
    std::string publicKey;   // the server key to accept when its certificate is not trusted
    float keepAliveSeconds = 5;
    float maxSeconds = 600;
};

// Host and port of "[tls://]host:port"; nothing when the text is no such address.
std::optional<std::pair<std::string, std::uint32_t>> ParseAddress(std::string text) {
    if (const auto scheme = text.find("://"); scheme != std::string::npos) text = text.substr(scheme + 3);
    std::string host, port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        // An IPv6 address has colons of its own, hence the brackets. For "[::1]:7000" close is 4,
        // the host is "::1" and the port text starts at index 6. The size test comes first so that
        // "[::1]" without a port is not read past its end.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos) return std::nullopt;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // Digits alone, five at most, mean stoul below cannot throw; "99999" gets through here and is
    // refused by the range check.
    if (host.empty() || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto number = std::stoul(port);
    if (number == 0 || number > 65535) return std::nullopt;
    return std::make_pair(host, static_cast<std::uint32_t>(number));
}

// Flushes after each line, so a program reading the output through a pipe sees every message as it
// happens.
void Line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs the duel on this thread: each pass steps the runtime, then hands the received packets to
// the bot, until there is an outcome, a failure or the deadline. Returns 0 for a finished duel
// whoever won, 1 for one that did not finish and 2 for a bad address.
int RunDuel(const DuelOptions& o) {
    const auto address = ParseAddress(o.url);
    if (!address) {
        std::fprintf(stderr, "darts: --sync wants HOST:PORT, got \"%s\"\n", o.url.c_str());
        return 2;
    }
    Engine::HeadlessRuntime runtime;
    Servers::SyncServerController link(
        Servers::TLSConfiguration(o.publicKey, o.serverName.empty() ? address->first : o.serverName));
    // Built on the link, so it is declared after it and destroyed before it.
    Servers::DuelAutoPlayer bot(link, o.userId, o.seed, o.accuracy);
    link.SetSentListener([](const Servers::Bytes& b) { Line(Servers::MessageJsonLine("sent", b)); });

    std::string failure;
    std::vector<Engine::Rx::Subscription> subs;
    const std::pair<Servers::SyncServerController::Event*, const char*> events[] = {
        {&link.Connected, "Connected"},
        {&link.CouldNotOpenSocket, "CouldNotOpenSocket"},
        {&link.CouldNotOpenSslStream, "CouldNotOpenSslStream"},
        {&link.InvalidServer, "InvalidServer"},
        {&link.ServerHandshakeFailed, "ServerHandshakeFailed"},
        {&link.ReceiveTimedOut, "ReceiveTimedOut"},
        {&link.UnknownError, "UnknownError"}};
    bool connected = false;
    for (auto [event, name] : events) {
        // The name is copied into the handler because the loop variable is gone by the time an
        // event fires; failure and connected are shared by reference.
        subs.push_back(event->Subscribe([&, n = std::string(name)](const Engine::Rx::Unit&) {
            Line(fmt::format(R"({{"event":"{}"}})", n));
            if (n == "Connected") {
                connected = true;
            } else if (failure.empty()) {
                // The first failure is kept, since later events are often just its consequences.
                failure = n;
            }
        }));
    }
    // The timer is set up before the connection exists, so ticks without a connection send
    // nothing.
    subs.push_back(runtime.GetScheduler().Interval(o.keepAliveSeconds).Subscribe([&](std::int64_t) {
        if (link.IsConnected()) link.SendKeepAlive();
    }));

    Servers::ConnectArgs args;
    args.Url = address->first;
    args.Port = address->second;
    args.MatchId = o.matchId;
    args.MatchToken = o.token;
    args.UserId = o.userId;
    args.Mode = "duel";
    // This connect message is built separately for the output, from the same user, match, token
    // and mode as args. Change both together, or the printed line no longer matches the request.
    Line(Servers::MessageJsonLine("sent", Servers::PacketFactory::MakeConnectBuffer(
                                              false, o.userId, o.matchId, o.token, args.Mode, false, 0)));
    link.Connect(args);

    // The server keeps real time, so frames follow the wall clock.
    auto last = std::chrono::steady_clock::now();
    // The deadline is set once on the steady clock, so changes to the system time do not move it,
    // and connecting counts towards it too.
    const auto end = last + std::chrono::duration<double>(o.maxSeconds);
    Servers::Bytes bytes;
    while (!bot.Outcome() && failure.empty() && std::chrono::steady_clock::now() < end) {
        // A short sleep keeps the loop from taking a whole core; the step below gets the time
        // really elapsed, not a fixed 2 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto now = std::chrono::steady_clock::now();
        runtime.Step(std::chrono::duration<float>(now - last).count());
        last = now;
        // Empties the queue each frame. A packet that cannot be read as a message is still printed
        // but does not reach the bot.
        while (link.GetNextPacket(bytes)) {
            Line(Servers::MessageJsonLine("received", bytes));
            if (const auto m = Servers::MessageReader::Read(bytes)) bot.OnMessage(*m);
        }
        // Checked after the queue is drained, so a result that arrives just before the server
        // hangs up counts as a result. Without the connected flag, the time before the connection
        // is up would look like a closed one.
        if (connected && !link.IsConnected() && !bot.Outcome()) failure = "the server closed the connection";
    }
    link.Disconnect();
    runtime.Step();
    // The outcome is looked at before the failure text, so a duel that has a result succeeds even
    // if an error was noted in the same frame.
    if (const auto& r = bot.Outcome()) {
        Line(fmt::format(R"({{"event":"result","type":"{}","winnerId":{},"playedRounds":{},"scores":[{},{}],"seat":{}}})",
                         DartsServer::EnumNameGameOverType(r->type), r->winnerId, r->playedRounds, r->scores[0],
                         r->scores[1], bot.Seat()));
        return 0;
    }
    std::fprintf(stderr, "darts: the duel did not finish: %s\n",
                 failure.empty() ? "no result within the time allowed" : failure.c_str());
    return 1;
}

// Initializing this constant adds the mode to the table. Its negative priority keeps it from
// becoming the default while a mode such as --game, with 200, is registered.
const bool headlessDuelRegistered = Darts::App::RegisterCommand(
    {"--headless-duel", "Play one side of a real-time duel with the bot and print its messages as JSON lines",
     [](Darts::App::CommandOptions& cli) {
         // The parser writes into these fields later, so the runner returned below shares
         // ownership and keeps them alive until the duel ends.
         auto o = std::make_shared<DuelOptions>();
         cli.Add("--sync", o->url, "The game server, HOST:PORT");
         // "--match" alone is the window match's flag, so the id has a name of its own.
         cli.Add("--match-id", o->matchId, "Match id of the duel; both sides give the same");
         cli.Add("--user", o->userId, "This side's user id (default: from the seed)");
         cli.Add("--match-token", o->token, "Token of the match, as the backend handed it out");
         cli.Add("--duel-accuracy", o->accuracy, "How well the bot aims, 0..1", 0.0f, 1.0f);
         cli.Add("--duel-seed", o->seed, "Seed of the bot's scatter");
         cli.Add("--sync-server-name", o->serverName, "Server name for TLS (default: the host)");
         cli.Add("--sync-public-key", o->publicKey,
                        "Server public key (hex, as darts-sync-server prints it) accepted without a trusted certificate");
         cli.Add("--duel-seconds", o->maxSeconds, "Give up after this many seconds", 1.0f, 3600.0f);
         return [o] {
             if (o->url.empty() || o->matchId.empty()) {
                 std::fprintf(stderr, "darts: --headless-duel needs --sync HOST:PORT and --match-id ID\n");
                 return 2;
             }
             DuelOptions run = *o;
             // Seed 1 gives user id 1001. The seed is widened to 64 bits before the sum, so even
             // the largest one does not wrap.
             if (run.userId == 0) run.userId = 1000 + static_cast<std::int64_t>(run.seed);
             // The JSON goes to standard output; only errors reach the log.
             Engine::Log::SetErrorsOnly(true);
             return RunDuel(run);
         };
     },
     -60});

}  // namespace
