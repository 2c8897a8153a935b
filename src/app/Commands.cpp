/*
 * Registered modes sit in a function-local static, built on first use, so registrations during
 * static initialization find it ready.
 */
#include "app/Commands.h"

namespace Darts::App {

namespace {
std::vector<ModeEntry>& Table() {
    static std::vector<ModeEntry> table;
    return table;
}
}  // namespace

bool RegisterCommand(ModeEntry mode) {
    Table().push_back(std::move(mode));
    return true;
}

const std::vector<ModeEntry>& RegisteredCommands() { return Table(); }

}  // namespace Darts::App
