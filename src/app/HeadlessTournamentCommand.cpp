// `darts --headless-tournament [--seed N] [--matches K] [--backend URL]`: the bot signs
// in and plays tournament matches without a window, printed as JSON lines.
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/Commands.h"
#include "app/tournament/HeadlessTournament.h"
#include "engine/core/Log.h"

namespace {

const bool headlessTournamentRegistered = Darts::App::RegisterCommand(
    {"--headless-tournament", "Sign in and play tournament matches with the bot, printed as JSON lines",
     [](Darts::App::CommandOptions& cli) {
         auto o = std::make_shared<Darts::HeadlessTournamentOptions>();
         cli.Add("--matches", o->matches, "How many matches to enter", 1, 100);
         cli.Add("--backend", o->backendUrl, "Tournament server base URL (default: the built-in server)");
         cli.Add("--backend-ca", o->caFile, "PEM file of a self-signed server's certificate");
         cli.Add("--data-dir", o->dataDir, "Data folder (default: a temporary one)");
         cli.Add("--google", o->googleAccount, "Sign in with this sandbox Google account name");
         cli.Add("--result-wait", o->resultWaitSeconds, "Seconds to wait for the opponents' scores");
         cli.Add("--bot-accuracy", o->accuracy, "How well the bot aims, 0..1", 0.0f, 1.0f);
         // --seed is registered by the headless match; it is the bot's hand here too.
         return [o, &cli] {
             if (auto seed = cli.GivenInt64("--seed")) o->seed = *seed;
             // Standard output carries only the JSON lines: the log, the built-in server's lines
             // included, goes to stderr, and only its errors.
             Engine::Log::SetErrorsOnly(true);
             try {
                 const int rc = Darts::RunHeadlessTournament(*o, [](const std::string& line) {
                     std::fputs(line.c_str(), stdout);
                     std::fputc('\n', stdout);
                     std::fflush(stdout);
                 });
                 return rc;
             } catch (const std::exception& e) {
                 std::fprintf(stderr, "darts: %s\n", e.what());
                 return 1;
             }
         };
     },
     -60});

}  // namespace
