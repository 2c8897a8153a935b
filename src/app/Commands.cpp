#include "app/Commands.h"

namespace Darts::App {

namespace {
std::vector<CommandSpec>& Table() {
    static std::vector<CommandSpec> table;
    return table;
}
}  // namespace

bool RegisterCommand(CommandSpec spec) {
    Table().push_back(std::move(spec));
    return true;
}

const std::vector<CommandSpec>& RegisteredCommands() { return Table(); }

}  // namespace Darts::App
