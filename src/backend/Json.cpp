/*
 * Parses JSON text under stricter rules than the library's own and reads typed values from the
 * result. ParseJson feeds the text through StrictBuilder, which stops at an oversized integer or
 * too much nesting. KindOf then sorts each value into the kinds the readers compare against. The
 * readers look keys up through Find, mostly by way of Required, and report a mismatch through
 * Wrong as a DecodeError, to which Within adds the outer key on the way up.
 */
#include "backend/Json.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace Tandrel::Tournaments {

namespace {

// The DOM builder, except that an integer too long for 64 bits is refused
// instead of quietly turning into a float, and so is nesting beyond MAX_JSON_DEPTH.
class StrictBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    // With false the base records a syntax error for is_errored() instead of throwing it.
    explicit StrictBuilder(Json& result) : Base(result, false) {}
    // The library hands an integer that overflows 64 bits to this callback with its original text.
    // 18446744073709551616 has no '.', 'e' or 'E', so returning false ends the parse; 1e3 passes.
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        if (text.find_first_of(".eE") == Json::string_t::npos) return false;
        return Base::number_float(value, text);
    }
    bool start_object(std::size_t elements) { return Enter() && Base::start_object(elements); }
    bool start_array(std::size_t elements) { return Enter() && Base::start_array(elements); }
    bool end_object() {
        // Leaving a container gives its level back, so siblings do not add up: [[],[]] reaches
        // depth 2, not 3.
        --depth;
        return Base::end_object();
    }
    bool end_array() {
        --depth;
        return Base::end_array();
    }
    // Stays false on every other failure, which lets ParseJson tell excess depth from bad syntax.
    bool tooDeep = false;

private:
    // Counts the containers now open: the 32nd is accepted, the 33rd sets tooDeep and stops the
    // parse before the base builds it.
    bool Enter() {
        if (++depth <= MAX_JSON_DEPTH) return true;
        tooDeep = true;
        return false;
    }
    int depth = 0;
};

}  // namespace

JsonKind KindOf(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return JsonKind::None;
        case Json::value_t::boolean: return JsonKind::Bool;
        case Json::value_t::string: return JsonKind::Text;
        case Json::value_t::array: return JsonKind::List;
        case Json::value_t::object: return JsonKind::Object;
        case Json::value_t::number_float: return JsonKind::Float;
        case Json::value_t::number_integer: {
            const auto n = v.get<std::int64_t>();
            return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()
                       ? JsonKind::Int32
                       : JsonKind::Int64;
        }
        // The parser stores non-negative literals as unsigned, so ordinary small numbers land
        // here: 2147483647 is Int32, 2147483648 is Int64, and 9223372036854775808 parses but is a
        // BigInteger.
        case Json::value_t::number_unsigned: {
            const auto n = v.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return JsonKind::Int32;
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return JsonKind::Int64;
            return JsonKind::BigInteger;
        }
        default: return JsonKind::BigInteger;  // binary and discarded never come from a parse
    }
}

const char* KindName(JsonKind kind) {
    switch (kind) {
        case JsonKind::None: return "null";
        case JsonKind::Bool: return "a boolean";
        case JsonKind::Int32: return "a 32-bit integer";
        case JsonKind::Int64: return "a 64-bit integer";
        case JsonKind::BigInteger: return "an integer beyond 64 bits";
        case JsonKind::Float: return "a float";
        case JsonKind::Text: return "a text";
        case JsonKind::List: return "a list";
        case JsonKind::Object: return "an object";
    }
    return "an unknown value";
}

std::optional<Json> ParseJson(std::string_view text, bool* nestedTooDeep) {
    Json result;
    StrictBuilder builder(result);
    // The true makes text after the value an error; the false refuses comments.
    const bool ok = Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false);
    // Set before the failure return, so the caller's flag is written on success and failure alike.
    if (nestedTooDeep) *nestedTooDeep = builder.tooDeep;
    if (!ok || builder.is_errored()) return std::nullopt;
    return result;
}

Json FloatValue(float value) {
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float.
    // 0.1f widened directly would be 0.10000000149011612; by way of "0.1" it becomes the double
    // 0.1. That text is far shorter than the buffer, which leaves room for the terminator strtod
    // needs.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return Json(static_cast<double>(value));
    *end = '\0';
    return Json(std::strtod(buffer, nullptr));
}

// The base is initialised before the members, so the message is built while both strings are still
// intact.
DecodeError::DecodeError(std::string key, std::string problem)
    : std::runtime_error("Cannot read \"" + key + "\": " + problem), key_(std::move(key)), problem_(std::move(problem)) {}

// Builds on problem_ rather than what(), so the "Cannot read" prefix appears once however many
// levels are added.
DecodeError DecodeError::Within(std::string_view outerKey) const {
    return DecodeError(std::string(outerKey) + "." + key_, problem_);
}

namespace Read {

namespace {

[[noreturn]] void Wrong(std::string_view key, const char* expected, const Json* found) {
    throw DecodeError(std::string(key), std::string("must be ") + expected + ", found " +
                                            (found ? KindName(KindOf(*found)) : "nothing (the key is missing)"));
}

// A present null is returned like any other value; the caller's kind check is what refuses it.
const Json& Required(const Json& data, std::string_view key, const char* expected) {
    const Json* v = Find(data, key);
    if (!v) Wrong(key, expected, nullptr);
    return *v;
}

}  // namespace

// The pointer leads into `data` and holds only while that value lives unchanged. An enclosing
// non-object throws, so null always means a missing key.
const Json* Find(const Json& data, std::string_view key) {
    if (!data.is_object())
        throw DecodeError(std::string(key), std::string("the enclosing value is ") + KindName(KindOf(data)) +
                                                ", not an object");
    auto it = data.find(key);
    return it == data.end() ? nullptr : &*it;
}

int Int(const Json& data, std::string_view key) {
    const Json& v = Required(data, key, "a 32-bit integer");
    if (KindOf(v) != JsonKind::Int32) Wrong(key, "a 32-bit integer", &v);
    // The Int32 check has already bounded the value, whether stored signed or unsigned, so the
    // cast loses nothing.
    return static_cast<int>(v.get<std::int64_t>());
}

int IntOr(const Json& data, std::string_view key, int def) {
    // Only absence gives `def`; a null passes this test and is refused by Int.
    if (!Find(data, key)) return def;
    return Int(data, key);
}

float Float(const Json& data, std::string_view key) {
    const char* expected = "a float (a number written with a fraction or an exponent)";
    const Json& v = Required(data, key, expected);
    // An integer literal is refused here: 1 fails where 1.0 is read.
    if (KindOf(v) != JsonKind::Float) Wrong(key, expected, &v);
    return static_cast<float>(v.get<double>());
}

bool Bool(const Json& data, std::string_view key) {
    const Json& v = Required(data, key, "a boolean");
    if (!v.is_boolean()) Wrong(key, "a boolean", &v);
    return v.get<bool>();
}

std::optional<std::string> Text(const Json& data, std::string_view key) {
    const Json* v = Find(data, key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) Wrong(key, "a text", v);
    return v->get<std::string>();
}

// Returns a reference into `data`, not a copy, so `data` must outlive its use.
const Json& Object(const Json& data, std::string_view key) {
    const Json& v = Required(data, key, "an object");
    if (!v.is_object()) Wrong(key, "an object", &v);
    return v;
}

const Json& List(const Json& data, std::string_view key) {
    const Json& v = Required(data, key, "a list");
    if (!v.is_array()) Wrong(key, "a list", &v);
    return v;
}

std::vector<std::string> TextList(const Json& data, std::string_view key) {
    const Json& list = List(data, key);
    std::vector<std::string> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string())
            Wrong(std::string(key) + "[" + std::to_string(i) + "]", "a text", &list[i]);
        out.push_back(list[i].get<std::string>());
    }
    return out;
}

}  // namespace Read

}  // namespace Tandrel::Tournaments
