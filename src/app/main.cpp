// Zephrin Darts: the game's entry point. Picks a mode by its flag; without a
// flag the default mode runs. The only file that includes the command-line
// parser: the modes declare their options through CommandOptions.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>

#include "app/Commands.h"

namespace {

// Passes the modes' options on to the one CLI11 parser. CLI11 keeps references to the targets and
// writes them while parsing, so a target must live at least until the parse is done. It throws
// when a name is added twice, so a mode that needs an option declared elsewhere can read it
// through GivenInt64 or GivenText.
class CliOptions : public Darts::App::CommandOptions {
public:
    explicit CliOptions(CLI::App& cli) : cli_(cli) {}

    void Add(const std::string& name, std::string& target, const std::string& help) override {
        cli_.add_option(name, target, help);
    }
    void Add(const std::string& name, std::int64_t& target, const std::string& help,
             std::function<void()> given) override {
        auto* option = cli_.add_option(name, target, help);
        // The callback runs during the parse for each value passed, which lets a mode tell a value
        // given by the player from an untouched default.
        if (given) option->each([given](const std::string&) { given(); });
    }
    void Add(const std::string& name, std::uint32_t& target, const std::string& help) override {
        cli_.add_option(name, target, help);
    }
    void Add(const std::string& name, double& target, const std::string& help) override {
        cli_.add_option(name, target, help);
    }
    void Add(const std::string& name, float& target, const std::string& help) override {
        cli_.add_option(name, target, help);
    }
    void Add(const std::string& name, float& target, const std::string& help, float min, float max) override {
        // Both bounds are allowed values; anything outside them makes the parse fail before a mode
        // runs.
        cli_.add_option(name, target, help)->check(CLI::Range(min, max));
    }
    void Add(const std::string& name, int& target, const std::string& help, int min, int max) override {
        cli_.add_option(name, target, help)->check(CLI::Range(min, max));
    }
    void AddFlag(const std::string& name, bool& target, const std::string& help) override {
        cli_.add_flag(name, target, help);
    }
    std::optional<std::int64_t> GivenInt64(const std::string& name) const override {
        const CLI::Option* option = cli_.get_option_no_throw(name);
        // An undeclared name and a declared option that was not passed both give no value.
        if (!option || option->count() == 0) return std::nullopt;
        return option->as<std::int64_t>();
    }
    std::optional<std::string> GivenText(const std::string& name) const override {
        const CLI::Option* option = cli_.get_option_no_throw(name);
        if (!option || option->count() == 0) return std::nullopt;
        const auto& results = option->results();
        // An option that can stand without a value gives an empty text, which still differs from
        // not given. When an option is repeated the last value counts: "a" then "b" gives "b".
        return option->get_expected_min() == 0 || results.empty() ? std::string() : results.back();
    }

private:
    CLI::App& cli_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Zephrin Darts"};
    CliOptions options(cli);
    const auto& commands = Darts::App::RegisteredCommands();
    // Flags and runners share the index of their command, so all three lists must keep the same
    // order.
    std::vector<CLI::Option*> flags;
    std::vector<Darts::App::CommandRunner> runners;
    for (const auto& c : commands) {
        flags.push_back(cli.add_flag(c.flag, c.description));
        // Setup declares the mode's options, so it has to run for every mode before the parse,
        // including those that will not be started.
        runners.push_back(c.setup(options));
    }
    // The macro returns from main with the parser's exit code on a bad argument or a help request.
    CLI11_PARSE(cli, argc, argv);

    // When several mode flags are given, the one registered first wins.
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (flags[i]->count() > 0) return runners[i]();

    if (commands.empty()) {
        std::fprintf(stderr, "darts: no modes are built in\n");
        return 1;
    }
    std::size_t best = 0;
    // The default is the mode with the highest priority, and a tie keeps the earlier one:
    // priorities 1, 3, 3 pick the second.
    for (std::size_t i = 1; i < commands.size(); ++i)
        if (commands[i].priority > commands[best].priority) best = i;
    return runners[best]();
}
