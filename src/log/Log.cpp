/*
 * Filters each line by level, masks registered secrets in it, then hands the same masked text to
 * the console and the listeners. One mutex guards the shared state, and the console is written
 * while it is held. Listeners run after its release, on the thread that wrote the line.
 */
#include "log/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Logging {

namespace {

struct State {
    std::mutex mutex;  // the server's workers and the real-time link write from their own threads
    std::vector<std::string> secrets;
    std::vector<std::pair<std::uint64_t, std::function<void(Level, const std::string&)>>> listeners;
    std::uint64_t nextId = 0;
    Level minimum = Level::Info;
    bool console = true;
    std::string pattern = "%H:%M:%S.%e %^%l%$ %v";
    std::shared_ptr<spdlog::logger> logger;
};

// Built on first use, so logging also works while other files' statics are still being
// initialised.
State& S() {
    static State state;
    return state;
}

spdlog::logger& Logger(State& s) {
    if (!s.logger) {
        s.logger = std::make_shared<spdlog::logger>("darts", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s.logger->set_pattern(s.pattern);
        s.logger->set_level(spdlog::level::trace);  // the filter is ours
    }
    return *s.logger;
}

// The caller must hold the mutex. Secrets are tried in stored order, which AddSecret keeps longest
// first.
std::string MaskLocked(State& s, std::string_view line) {
    std::string out(line);
    for (const auto& secret : s.secrets) {
        // The search resumes behind the three asterisks. An empty secret would match there again
        // without end; AddSecret's minimum length keeps it out.
        for (auto pos = out.find(secret); pos != std::string::npos; pos = out.find(secret, pos + 3))
            out.replace(pos, secret.size(), "***");
    }
    return out;
}

}  // namespace

void Write(Level level, std::string_view line) {
    if (level == Level::Off) return;
    State& s = S();
    std::vector<std::function<void(Level, const std::string&)>> listeners;
    std::string masked;
    {
        std::lock_guard lock(s.mutex);
        if (level < s.minimum) return;
        masked = MaskLocked(s, line);
        // Copied so that a listener may itself log or remove listeners without locking the mutex
        // twice. One removed meanwhile can still get this line.
        for (auto& l : s.listeners) listeners.push_back(l.second);
        if (s.console) {
            auto& logger = Logger(s);
            switch (level) {
                case Level::Debug: logger.debug(masked); break;
                case Level::Info: logger.info(masked); break;
                case Level::Warning: logger.warn(masked); break;
                case Level::Error: logger.error(masked); break;
                case Level::Off: break;
            }
        }
    }
    for (auto& l : listeners) l(level, masked);
}

void SetMinimumLevel(Level level) {
    std::lock_guard lock(S().mutex);
    S().minimum = level;
}

Level MinimumLevel() {
    std::lock_guard lock(S().mutex);
    return S().minimum;
}

// Takes only these exact lower-case names; on failure `out` keeps its value.
bool ParseLevel(std::string_view name, Level& out) {
    static const std::pair<std::string_view, Level> names[] = {
        {"debug", Level::Debug}, {"info", Level::Info}, {"warn", Level::Warning}, {"error", Level::Error}, {"off", Level::Off}};
    for (auto& [n, l] : names)
        if (n == name) {
            out = l;
            return true;
        }
    return false;
}

// Listeners still get their lines when the console is off.
void SetConsole(bool enabled) {
    std::lock_guard lock(S().mutex);
    S().console = enabled;
}

void SetConsolePattern(const std::string& pattern) {
    std::lock_guard lock(S().mutex);
    S().pattern = pattern;
    // Before the first console line there is no logger yet; it picks up the stored pattern when it
    // is created.
    if (S().logger) S().logger->set_pattern(pattern);
}

void AddSecret(const std::string& secret) {
    if (secret.size() < 6) return;  // masking short texts would garble ordinary words
    std::lock_guard lock(S().mutex);
    auto& v = S().secrets;
    if (std::find(v.begin(), v.end(), secret) == v.end()) v.push_back(secret);
    // Longest first, so a secret containing another is masked whole.
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

void ClearSecrets() {
    std::lock_guard lock(S().mutex);
    S().secrets.clear();
}

std::string Mask(std::string_view line) {
    std::lock_guard lock(S().mutex);
    return MaskLocked(S(), line);
}

std::uint64_t AddListener(std::function<void(Level, const std::string&)> listener) {
    std::lock_guard lock(S().mutex);
    // Ids count up from 0 and are not reused after removal, so 0 is a valid id and cannot stand
    // for "no listener".
    const auto id = S().nextId++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

// An unknown or already removed id changes nothing.
void RemoveListener(std::uint64_t id) {
    std::lock_guard lock(S().mutex);
    std::erase_if(S().listeners, [id](const auto& e) { return e.first == id; });
}

}  // namespace Logging
