#include "backend/DateTime.h"

#include <cctype>

namespace Tandrel::Tournaments {

namespace {

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view s, std::size_t& pos, int count, int& out) {
    if (pos + count > s.size()) return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<TimePoint> ParseDateTime(std::string_view s) {
    using namespace std::chrono;
    std::size_t pos = 0;
    int y, mo, d, h, mi, sec;
    if (!Digits(s, pos, 4, y) || !Expect(s, pos, '-') || !Digits(s, pos, 2, mo) || !Expect(s, pos, '-') ||
        !Digits(s, pos, 2, d))
        return std::nullopt;
    if (pos >= s.size() || (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ')) return std::nullopt;
    ++pos;
    if (!Digits(s, pos, 2, h) || !Expect(s, pos, ':') || !Digits(s, pos, 2, mi) || !Expect(s, pos, ':') ||
        !Digits(s, pos, 2, sec))
        return std::nullopt;
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || sec > 60) return std::nullopt;  // 60: a leap second

    nanoseconds fraction{0};
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
        ++pos;
        const std::size_t start = pos;
        std::int64_t scale = 100000000;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            fraction += nanoseconds((s[pos] - '0') * scale);
            scale /= 10;  // digits beyond nanoseconds add nothing
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }

    minutes offset{0};
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        const int sign = s[pos] == '-' ? -1 : 1;
        ++pos;
        int oh, om;
        if (!Digits(s, pos, 2, oh)) return std::nullopt;
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (!Digits(s, pos, 2, om) || oh > 23 || om > 59) return std::nullopt;
        offset = minutes(sign * (oh * 60 + om));
    } else {
        return std::nullopt;  // without an offset the moment is unknown
    }
    if (pos != s.size()) return std::nullopt;

    // Whole seconds first: the clock's own unit (nanoseconds) reaches only the years 1678 to 2262.
    const sys_seconds whole = sys_days(date) + hours(h) + minutes(mi) + seconds(sec) - offset;
    // A moment beyond that range (a league "ending" 9999-12-31) is held at the range's edge: it
    // still compares as later (or earlier) than any moment the game will see.
    const auto limit = duration_cast<seconds>(system_clock::duration::max()) - seconds(1);
    if (whole.time_since_epoch() > limit) return TimePoint(limit);
    if (whole.time_since_epoch() < -limit) return TimePoint(-limit);
    return time_point_cast<system_clock::duration>(whole) + duration_cast<system_clock::duration>(fraction);
}

}  // namespace Tandrel::Tournaments
