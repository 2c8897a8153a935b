#pragma once
// Widget properties by plain name, so that screens described as data can set
// them without knowing the C++ types. Each widget type keeps a small table of
// its properties; values arrive as one of a few plain kinds.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace Engine::Ui {

class Widget;

// A colour is a vec4 (0..1) or a "#RRGGBB" / "#RRGGBBAA" string; a vector two
// or four numbers; an enumeration its name as a string.
using PropertyValue = std::variant<bool, double, std::string, glm::vec2, glm::vec4>;

std::optional<float> AsFloat(const PropertyValue& v);
std::optional<bool> AsBool(const PropertyValue& v);
std::optional<std::string> AsString(const PropertyValue& v);
std::optional<glm::vec2> AsVec2(const PropertyValue& v);
std::optional<glm::vec4> AsVec4(const PropertyValue& v);
std::optional<glm::vec4> AsColor(const PropertyValue& v);
// "#F5C542" or "#F5C542CC"; nothing for anything else.
std::optional<glm::vec4> ParseColor(std::string_view hex);

template <class W>
struct Property {
    std::string_view name;
    // False when the value is of a kind the property cannot take.
    std::function<bool(W&, const PropertyValue&)> set;
};

template <class W>
using PropertyTable = std::vector<Property<W>>;

// Sets `name` on `w` from `table`; nothing when the table has no such name.
template <class W>
std::optional<bool> SetFromTable(const PropertyTable<W>& table, W& w, std::string_view name, const PropertyValue& v) {
    for (const auto& p : table)
        if (p.name == name) return p.set(w, v);
    return std::nullopt;
}

// Builders for the common kinds of property, over a member pointer.
template <class W, class M>
Property<W> FloatProp(std::string_view name, M W::*member) {
    return {name, [member](W& w, const PropertyValue& v) {
                auto f = AsFloat(v);
                if (f) w.*member = *f;
                return f.has_value();
            }};
}
template <class W, class M>
Property<W> BoolProp(std::string_view name, M W::*member) {
    return {name, [member](W& w, const PropertyValue& v) {
                auto b = AsBool(v);
                if (b) w.*member = *b;
                return b.has_value();
            }};
}
template <class W, class M>
Property<W> StringProp(std::string_view name, M W::*member) {
    return {name, [member](W& w, const PropertyValue& v) {
                auto s = AsString(v);
                if (s) w.*member = *s;
                return s.has_value();
            }};
}
template <class W, class M>
Property<W> Vec2Prop(std::string_view name, M W::*member) {
    return {name, [member](W& w, const PropertyValue& v) {
                auto p = AsVec2(v);
                if (p) w.*member = *p;
                return p.has_value();
            }};
}
template <class W, class M>
Property<W> Vec4Prop(std::string_view name, M W::*member) {
    return {name, [member](W& w, const PropertyValue& v) {
                auto p = AsVec4(v);
                if (p) w.*member = *p;
                return p.has_value();
            }};
}
template <class W, class M>
Property<W> ColorProp(std::string_view name, M W::*member) {
    return {name, [member](W& w, const PropertyValue& v) {
                auto c = AsColor(v);
                if (c) w.*member = *c;
                return c.has_value();
            }};
}
// An enumeration given by the names of its values, in order.
template <class W, class E>
Property<W> EnumProp(std::string_view name, E W::*member, std::vector<std::string_view> names) {
    return {name, [member, names](W& w, const PropertyValue& v) {
                auto s = AsString(v);
                if (!s) return false;
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (names[i] == *s) {
                        w.*member = static_cast<E>(i);
                        return true;
                    }
                return false;
            }};
}

}  // namespace Engine::Ui
