/*
 * Reads a property value as the type a widget field needs, giving an empty optional when the kind
 * does not fit. Kinds are not converted into each other, except that one number fills a whole
 * vector and a string can be parsed as a colour. Callers test the optional before writing, so a
 * bad value leaves the field as it was.
 */
#include "engine/ui/Property.h"

#include <cstdlib>

namespace Engine::Ui {

std::optional<float> AsFloat(const PropertyValue& v) {
    if (auto d = std::get_if<double>(&v)) return static_cast<float>(*d);
    return std::nullopt;
}

std::optional<bool> AsBool(const PropertyValue& v) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    return std::nullopt;
}

std::optional<std::string> AsString(const PropertyValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return std::nullopt;
}

std::optional<glm::vec2> AsVec2(const PropertyValue& v) {
    if (auto p = std::get_if<glm::vec2>(&v)) return *p;
    // A single number fills both components: 8 becomes (8, 8).
    if (auto d = std::get_if<double>(&v)) return glm::vec2(static_cast<float>(*d));
    return std::nullopt;
}

std::optional<glm::vec4> AsVec4(const PropertyValue& v) {
    if (auto p = std::get_if<glm::vec4>(&v)) return *p;
    if (auto d = std::get_if<double>(&v)) return glm::vec4(static_cast<float>(*d));
    return std::nullopt;
}

std::optional<glm::vec4> ParseColor(std::string_view hex) {
    if (hex.empty() || hex[0] != '#') return std::nullopt;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts at 1, so the six-digit form is opaque.
    glm::vec4 c{1};
    // Two digits make one channel: "F5" is 15 * 16 + 5 = 245, stored as 245 / 255 = 0.961. One bad
    // digit rejects the whole string.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char ch = hex[k];
            int d = 0;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            else return std::nullopt;
            value = value * 16 + d;
        }
        c[static_cast<int>(i / 2)] = static_cast<float>(value) / 255.0f;
    }
    return c;
}

// Unlike AsVec4, a plain number is refused here.
std::optional<glm::vec4> AsColor(const PropertyValue& v) {
    if (auto s = std::get_if<std::string>(&v)) return ParseColor(*s);
    if (auto p = std::get_if<glm::vec4>(&v)) return *p;
    return std::nullopt;
}

}  // namespace Engine::Ui
