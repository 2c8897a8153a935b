// `darts --headless-match --seed N [--accuracy A]`: the bot plays one whole
// match without a window and prints it as JSON lines on standard output.
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/Commands.h"
#include "app/match/HeadlessMatch.h"
#include "engine/core/Log.h"

namespace {

int Run(std::int64_t seed, float accuracy) {
    Darts::HeadlessMatchOptions options;
    options.seed = seed;
    options.accuracy = accuracy;
    try {
        const auto result = Darts::RunHeadlessMatch(options, [](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
        });
        std::fflush(stdout);
        if (!result.finished) {
            std::fprintf(stderr, "darts: the match did not end within the time allowed\n");
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "darts: %s\n", e.what());
        return 1;
    }
}

const bool headlessMatchRegistered = Darts::App::RegisterCommand(
    {"--headless-match", "Play one match with the bot and print it as JSON lines",
     [](Darts::App::CommandOptions& cli) {
         auto seed = std::make_shared<std::int64_t>(0);
         auto accuracy = std::make_shared<float>(1.0f);
         cli.Add("--seed", *seed, "Match seed (64-bit) that draws the rules");
         cli.Add("--accuracy", *accuracy, "How well the bot aims, 0..1 (1: every dart on its target)", 0.0f, 1.0f);
         return [seed, accuracy] {
             // The JSON goes to standard output; only errors reach the log.
             Engine::Log::SetErrorsOnly(true);
             return Run(*seed, *accuracy);
         };
     },
     -50});

}  // namespace
