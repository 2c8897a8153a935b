/*
 * Converts between seconds since 1970 and one fixed UTC text form, independent of the machine's
 * time zone.
 */
#pragma once
// UTC date-and-time texts ("2024-05-06T00:00:00Z") used in answers and the config.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace TournamentServer {

inline std::string FormatIsoUtc(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

inline std::optional<std::int64_t> ParseIsoUtc(const std::string& text) {
    std::tm tm{};
    int y, mo, d, h, mi, s;
    char z = 0;
    // Seven conversions include the closing letter, so a text without the Z is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &z) != 7 || z != 'Z')
        return std::nullopt;
    // Second 60 allows a leap second; timegm carries it into the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, where mktime would apply the local zone.
    return static_cast<std::int64_t>(timegm(&tm));
}

}  // namespace TournamentServer
