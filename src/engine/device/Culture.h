#pragma once
// Number formatting of one locale ("de-DE", "fr-FR", ...), with the .NET
// style patterns the screens use: "N0" (grouped, no decimals), "N2", "F2", "D".
#include <string>
#include <string_view>

namespace Engine {

class Culture {
public:
    // An unknown locale falls back to ICU's root rules, never fails.
    explicit Culture(std::string locale);
    ~Culture();
    Culture(const Culture&) = delete;
    Culture& operator=(const Culture&) = delete;

    const std::string& Name() const { return name_; }
    // `pattern`: N<digits> grouped, F<digits> ungrouped, D<digits> integer zero-padded to
    // at least <digits> digits; anything else is "N0".
    std::string Format(double value, std::string_view pattern = "N0") const;
    std::string FormatN0(double value) const { return Format(value, "N0"); }

private:
    std::string name_;
};

}  // namespace Engine
