#pragma once
// The modes of the `darts` program. Each mode lives in its own file and
// registers itself here with a flag; main picks the one whose flag is given.
//
//   static const bool headlessMatchRegistered = Darts::App::RegisterCommand({
//       "--headless-match", "Play one match with the bot and print it as JSON lines",
//       [](Darts::App::CommandOptions& cli) {
//           auto seed = std::make_shared<std::int64_t>(0);
//           cli.Add("--seed", *seed, "Match seed");
//           return [seed] { return RunHeadlessMatch(*seed); };
//       }});
//
// The flag's name is the mode's own: the mode files are compiled together in
// batches. The command-line parser itself stays in main.cpp: it is a heavy header, and
// a mode only needs to name its options.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Darts::App {

using CommandRunner = std::function<int()>;

// Where a mode declares its options. Every target is written when the option
// is given on the command line and must live until the mode has run.
class CommandOptions {
public:
    virtual ~CommandOptions() = default;
    virtual void Add(const std::string& name, std::string& target, const std::string& help) = 0;
    // `given` runs when the option appears on the command line.
    virtual void Add(const std::string& name, std::int64_t& target, const std::string& help,
                     std::function<void()> given = {}) = 0;
    virtual void Add(const std::string& name, std::uint32_t& target, const std::string& help) = 0;
    virtual void Add(const std::string& name, double& target, const std::string& help) = 0;
    virtual void Add(const std::string& name, float& target, const std::string& help) = 0;
    // A value outside [min, max] is refused with the parser's message.
    virtual void Add(const std::string& name, float& target, const std::string& help, float min, float max) = 0;
    virtual void Add(const std::string& name, int& target, const std::string& help, int min, int max) = 0;
    virtual void AddFlag(const std::string& name, bool& target, const std::string& help) = 0;
    // The value of an option (of any mode) given on the command line; nullopt when it was not given.
    // Only meaningful once parsing is done, i.e. inside a runner.
    virtual std::optional<std::int64_t> GivenInt64(const std::string& name) const = 0;
    // The same as text, for options another mode declared ("" for a flag that was given).
    virtual std::optional<std::string> GivenText(const std::string& name) const = 0;
};

struct ModeEntry {
    std::string flag;         // e.g. "--match"
    std::string description;  // shown by --help
    // Adds the mode's own options and returns what runs when the flag is given.
    std::function<CommandRunner(CommandOptions&)> setup;
    int priority = 0;  // the default mode (no flag given) is the registered one with the highest priority
};

bool RegisterCommand(ModeEntry mode);
const std::vector<ModeEntry>& RegisteredCommands();

}  // namespace Darts::App
