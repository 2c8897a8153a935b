#pragma once
// How the backend's JSON is read. Every decoder of the client agrees on the
// kinds below: an integer literal is a 32-bit int, or a 64-bit int when it
// does not fit 32 bits; only a number written with a fraction or an exponent
// is a float. The readers throw DecodeError naming the key and what was wrong.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Tandrel::Tournaments {

using Json = nlohmann::json;

enum class JsonKind { None, Bool, Int32, Int64, BigInteger, Float, Text, List, Object };

JsonKind KindOf(const Json& value);
// "a 32-bit integer", "a float", "a text", ... for error messages.
const char* KindName(JsonKind kind);

// Lists and objects nest at most this deep in anything the client reads, so no reader
// or writer of a decoded value recurses without bound.
inline constexpr int MAX_JSON_DEPTH = 32;

// Parses a body; none when it is not JSON (an integer literal beyond the
// 64-bit range counts as not JSON: no reader could take it as a number) or
// nests deeper than MAX_JSON_DEPTH. `nestedTooDeep`, when given (borrowed for
// the call), tells the last case apart.
std::optional<Json> ParseJson(std::string_view text, bool* nestedTooDeep = nullptr);

// A float as it is written into a request: its shortest text, not the digits
// of its widened double (0.1f goes out as 0.1).
Json FloatValue(float value);

class DecodeError : public std::runtime_error {
public:
    DecodeError(std::string key, std::string problem);
    const std::string& Key() const { return key_; }
    const std::string& Problem() const { return problem_; }
    // The same error seen from the enclosing object: "xp" + "progress" -> "xp.progress".
    DecodeError Within(std::string_view outerKey) const;

private:
    std::string key_;
    std::string problem_;
};

// Readers of one key of a decoded object. Each throws DecodeError when the
// object is not an object, or the key is missing or of another kind than asked.
namespace Read {

// The value under `key`, or null when the key is missing.
const Json* Find(const Json& data, std::string_view key);

int Int(const Json& data, std::string_view key);
// Missing key: `def`; a present null or another kind still fails.
int IntOr(const Json& data, std::string_view key, int def);
float Float(const Json& data, std::string_view key);
bool Bool(const Json& data, std::string_view key);
// Missing or null: none; a present non-text fails.
std::optional<std::string> Text(const Json& data, std::string_view key);
const Json& Object(const Json& data, std::string_view key);
const Json& List(const Json& data, std::string_view key);
std::vector<std::string> TextList(const Json& data, std::string_view key);

// Builds T from the object under `key`; its errors name the full path.
template <class T>
T Record(const Json& data, std::string_view key) {
    const Json& object = Object(data, key);
    try {
        return T(object);
    } catch (const DecodeError& e) {
        throw e.Within(key);
    }
}

// One T per element of the list under `key`, in order; every element must be an object.
template <class T>
std::vector<T> Records(const Json& data, std::string_view key) {
    const Json& list = List(data, key);
    std::vector<T> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = std::string(key) + "[" + std::to_string(i) + "]";
        if (!list[i].is_object())
            throw DecodeError(at, std::string("must be an object, found ") + KindName(KindOf(list[i])));
        try {
            out.emplace_back(list[i]);
        } catch (const DecodeError& e) {
            throw e.Within(at);
        }
    }
    return out;
}

}  // namespace Read

}  // namespace Tandrel::Tournaments
