#include "engine/core/Log.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine::Log {

namespace {

struct State {
    std::mutex mutex;  // the real-time link logs from its own threads
    std::vector<std::string> secrets;
    std::vector<std::pair<std::uint64_t, std::function<void(Level, const std::string&)>>> listeners;
    std::uint64_t nextId = 0;
    bool errorsOnly = false;
    bool console = true;
    std::shared_ptr<spdlog::logger> logger;
};

State& S() {
    static State state;
    return state;
}

spdlog::logger& Logger() {
    State& s = S();
    if (!s.logger) {
        s.logger = spdlog::stderr_color_mt("darts");
        s.logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        s.logger->set_level(spdlog::level::info);
    }
    return *s.logger;
}

std::string MaskLocked(State& s, std::string_view line) {
    std::string out(line);
    for (const auto& secret : s.secrets) {
        for (auto pos = out.find(secret); pos != std::string::npos; pos = out.find(secret, pos + 3))
            out.replace(pos, secret.size(), "***");
    }
    return out;
}

void Write(Level level, std::string_view line) {
    State& s = S();
    std::vector<std::function<void(Level, const std::string&)>> listeners;
    std::string masked;
    {
        std::lock_guard lock(s.mutex);
        if (s.errorsOnly && level != Level::Error) return;
        masked = MaskLocked(s, line);
        for (auto& l : s.listeners) listeners.push_back(l.second);
        if (s.console) {
            auto& logger = Logger();
            switch (level) {
                case Level::Info: logger.info(masked); break;
                case Level::Warning: logger.warn(masked); break;
                case Level::Error: logger.error(masked); break;
            }
        }
    }
    for (auto& l : listeners) l(level, masked);
}

}  // namespace

void Info(std::string_view line) { Write(Level::Info, line); }
void Warning(std::string_view line) { Write(Level::Warning, line); }
void Error(std::string_view line) { Write(Level::Error, line); }

void SetErrorsOnly(bool errorsOnly) {
    std::lock_guard lock(S().mutex);
    S().errorsOnly = errorsOnly;
}

bool ErrorsOnly() {
    std::lock_guard lock(S().mutex);
    return S().errorsOnly;
}

void SetConsole(bool enabled) {
    std::lock_guard lock(S().mutex);
    S().console = enabled;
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

Rx::Subscription AddListener(std::function<void(Level, const std::string&)> listener) {
    std::lock_guard lock(S().mutex);
    const auto id = S().nextId++;
    S().listeners.emplace_back(id, std::move(listener));
    return Rx::Subscription([id] {
        std::lock_guard lock(S().mutex);
        std::erase_if(S().listeners, [id](const auto& e) { return e.first == id; });
    });
}

}  // namespace Engine::Log
