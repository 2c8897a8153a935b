#pragma once
// The game's log: plain lines through spdlog. Secrets registered with
// AddSecret are masked in every line, whoever writes it.
#include <functional>
#include <string>
#include <string_view>

#include "engine/rx/Subscription.h"

namespace Engine::Log {

enum class Level { Info, Warning, Error };

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);

// Start-up restricts the log to errors (release builds stay quiet).
void SetErrorsOnly(bool errorsOnly);
bool ErrorsOnly();
// Silences the console (tests, benchmarks); listeners still hear every line.
void SetConsole(bool enabled);

// Masks `secret` (tokens, keys) in every later line. Empty and very short texts are ignored.
void AddSecret(const std::string& secret);
void ClearSecrets();
std::string Mask(std::string_view line);

// Hears every line that passes the level filter, already masked.
Rx::Subscription AddListener(std::function<void(Level, const std::string&)> listener);

}  // namespace Engine::Log
