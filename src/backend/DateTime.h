#pragma once
// Points in time as the backend writes them: ISO 8601 with an offset or "Z",
// seconds with or without a fraction ("2024-05-01T18:00:00Z",
// "2024-05-01T20:00:00.250+02:00").
#include <chrono>
#include <optional>
#include <string_view>

namespace Tandrel::Tournaments {

using TimePoint = std::chrono::system_clock::time_point;

// None when the text is not such a date and time. A moment the clock cannot hold
// (before 1678 or after 2262) is clamped to the earliest or latest it can.
std::optional<TimePoint> ParseDateTime(std::string_view text);

}  // namespace Tandrel::Tournaments
