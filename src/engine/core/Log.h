#pragma once
// The engine's view of the shared log (src/log): plain lines, secrets registered with
// AddSecret masked in every line, whoever writes it.
#include <functional>
#include <string>
#include <string_view>

#include "engine/rx/Subscription.h"
#include "log/Log.h"

namespace Engine::Log {

using Level = Logging::Level;

inline void Info(std::string_view line) { Logging::Write(Level::Info, line); }
inline void Warning(std::string_view line) { Logging::Write(Level::Warning, line); }
inline void Error(std::string_view line) { Logging::Write(Level::Error, line); }

// Start-up restricts the log to errors (release builds stay quiet).
void SetErrorsOnly(bool errorsOnly);
bool ErrorsOnly();
// Silences the console (tests, benchmarks); listeners still hear every line.
inline void SetConsole(bool enabled) { Logging::SetConsole(enabled); }

// Masks `secret` (tokens, keys) in every later line. Empty and very short texts are ignored.
inline void AddSecret(const std::string& secret) { Logging::AddSecret(secret); }
inline void ClearSecrets() { Logging::ClearSecrets(); }
inline std::string Mask(std::string_view line) { return Logging::Mask(line); }

// Hears every line that passes the level filter, already masked, until the subscription ends.
Rx::Subscription AddListener(std::function<void(Level, const std::string&)> listener);

}  // namespace Engine::Log
