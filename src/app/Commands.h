#pragma once
// The modes of the `darts` program. Each mode lives in its own file and
// registers itself here with a flag; main picks the one whose flag is given.
//
//   static const bool registered = Darts::App::RegisterCommand({
//       "--headless-match", "Play one match with the bot and print it as JSON lines",
//       [](CLI::App& cli) {
//           auto seed = std::make_shared<std::int64_t>(0);
//           cli.add_option("--seed", *seed, "Match seed");
//           return [seed] { return RunHeadlessMatch(*seed); };
//       }});
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace Darts::App {

using CommandRunner = std::function<int()>;

struct ModeEntry {
    std::string flag;         // e.g. "--match"
    std::string description;  // shown by --help
    // Adds the mode's own options and returns what runs when the flag is given.
    std::function<CommandRunner(CLI::App&)> setup;
    int priority = 0;  // the default mode (no flag given) is the registered one with the highest priority
};

bool RegisterCommand(ModeEntry mode);
const std::vector<ModeEntry>& RegisteredCommands();

}  // namespace Darts::App
