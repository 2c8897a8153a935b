#pragma once
// Upper-casing of shown text by the rules of a language ("de" turns "ß" into
// "SS", "tr" dotted "i" into "İ"); markup tags between < and > keep their case.
#include <string>
#include <string_view>

namespace Engine {

// `language`: an ISO 639 code or a locale name ("de", "de-DE", "de_DE"); empty or
// unknown falls back to the root rules. Invalid UTF-8 comes back unchanged.
std::string ToUpperOutsideTags(std::string_view utf8, std::string_view language);

}  // namespace Engine
