// Zephrin Darts: the game's entry point. Picks a mode by its flag; without a
// flag the default mode runs.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "app/Commands.h"

int main(int argc, char** argv) {
    CLI::App cli{"Zephrin Darts"};
    const auto& commands = Darts::App::RegisteredCommands();
    std::vector<CLI::Option*> flags;
    std::vector<Darts::App::CommandRunner> runners;
    for (const auto& c : commands) {
        flags.push_back(cli.add_flag(c.flag, c.description));
        runners.push_back(c.setup(cli));
    }
    CLI11_PARSE(cli, argc, argv);

    for (std::size_t i = 0; i < commands.size(); ++i)
        if (flags[i]->count() > 0) return runners[i]();

    if (commands.empty()) {
        std::fprintf(stderr, "darts: no modes are built in\n");
        return 1;
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < commands.size(); ++i)
        if (commands[i].priority > commands[best].priority) best = i;
    return runners[best]();
}
