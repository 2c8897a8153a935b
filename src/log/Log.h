#pragma once
// The log shared by the game and the tournament server: plain lines to the console
// (spdlog, kept inside Log.cpp) and to listeners. Secrets registered with AddSecret are
// masked in every line, whoever writes it. Safe to use from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace Logging {

enum class Level { Debug, Info, Warning, Error, Off };

void Write(Level level, std::string_view line);

template <class... A>
void Debugf(fmt::format_string<A...> f, A&&... a) { Write(Level::Debug, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a) { Write(Level::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a) { Write(Level::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a) { Write(Level::Error, fmt::format(f, std::forward<A>(a)...)); }

// Lines below `level` are dropped for the console and the listeners alike (Info by default).
void SetMinimumLevel(Level level);
Level MinimumLevel();
// "debug", "info", "warn", "error" or "off"; none for anything else.
bool ParseLevel(std::string_view name, Level& out);

// Silences the console (tests, benchmarks); listeners still hear every line.
void SetConsole(bool enabled);
// The console's spdlog pattern; by default "%H:%M:%S.%e %^%l%$ %v".
void SetConsolePattern(const std::string& pattern);

// Masks `secret` (tokens, keys) in every later line. Empty and very short texts are ignored.
void AddSecret(const std::string& secret);
void ClearSecrets();
std::string Mask(std::string_view line);

// `listener` hears every line that passes the level filter, already masked, on the thread
// that wrote it; it is kept until RemoveListener with the returned id.
std::uint64_t AddListener(std::function<void(Level, const std::string&)> listener);
void RemoveListener(std::uint64_t id);

}  // namespace Logging
