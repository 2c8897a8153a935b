/*
 * Formats numbers by one of two routes: D patterns go through snprintf and ignore the stored
 * locale, the others through an ICU formatter created anew on each call. The pattern is first
 * reduced to a kind letter and a digit count, which then drive either route.
 */
#include "engine/device/Culture.h"

#include <cmath>
#include <cstdio>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

namespace Engine {

Culture::Culture(std::string locale) : name_(std::move(locale)) {}
Culture::~Culture() = default;

std::string Culture::Format(double value, std::string_view pattern) const {
    // Clearing bit 0x20 makes a lowercase ASCII letter uppercase, so "n2" works like "N2".
    char kind = pattern.empty() ? 'N' : static_cast<char>(pattern[0] & ~0x20);
    int digits = 0;
    if (pattern.size() > 1) {
        digits = 0;
        for (char c : pattern.substr(1)) {
            // One non-digit voids the whole pattern: "F2x" is treated as "N0".
            if (c < '0' || c > '9') {
                kind = 'N';
                digits = 0;
                break;
            }
            digits = digits * 10 + (c - '0');
        }
    }
    if (kind != 'N' && kind != 'F' && kind != 'D') kind = 'N';
    if (digits > 15) digits = 15;
    if (kind == 'D') {
        // "D2" pads to at least two digits; the sign does not count as one.
        const long long whole = std::llround(value);
        char buf[48];
        // The width includes the minus sign, so -5 with "D2" uses width 3 and gives "-05".
        std::snprintf(buf, sizeof buf, "%0*lld", digits + (whole < 0 ? 1 : 0), whole);
        return buf;
    }
    std::string icuName = name_;
    for (char& c : icuName)
        if (c == '-') c = '_';
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> fmt(icu::NumberFormat::createInstance(icu::Locale(icuName.c_str()), status));
    // Without a formatter the number still prints with the requested decimals, but ungrouped.
    if (U_FAILURE(status) || !fmt) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", digits, value);
        return buf;
    }
    fmt->setGroupingUsed(kind == 'N');
    fmt->setMinimumFractionDigits(digits);
    fmt->setMaximumFractionDigits(digits);
    fmt->setRoundingMode(icu::NumberFormat::kRoundHalfUp);  // .NET rounds halves away from zero
    icu::UnicodeString out;
    fmt->format(value, out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

}  // namespace Engine
