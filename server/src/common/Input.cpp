/*
 * Turns a raw request body into JSON and hands out its keys as checked C++ values. ParseBody comes
 * first. The readers then share one lookup that treats an explicit null like an absent key, so the
 * optional ones give none and the required ones throw. A present value of the wrong type throws
 * ApiError even when the key is optional.
 */
#include "server/src/common/Input.h"

#include <limits>
#include <vector>

namespace TournamentServer::Input {
namespace {

// The pointer leads into `body` and is good only while that document lives unchanged. A body that
// is not an object has no keys, so lookups in it give nullptr.
const nlohmann::json* Find(const nlohmann::json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return nullptr;
    return &*it;
}

// A dot counts only after a digit, and the text must end on one: "1.0" gives {1, 0}, while "",
// ".1", "1." and "1..2" give none.
std::optional<std::vector<long>> SplitVersion(const std::string& v) {
    std::vector<long> parts;
    long current = 0;
    bool digit = false;
    for (char c : v) {
        if (c >= '0' && c <= '9') {
            // Checked before multiplying, so a part ends at 1,000,000,009 at most and fits even a
            // 32-bit long.
            if (current > 100'000'000) return std::nullopt;
            current = current * 10 + (c - '0');
            digit = true;
        } else if (c == '.' && digit) {
            parts.push_back(current);
            current = 0;
            digit = false;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    parts.push_back(current);
    return parts;
}

}  // namespace

std::optional<int> OptionalInt(const nlohmann::json& body, const char* key) {
    const auto* v = Find(body, key);
    if (!v) return std::nullopt;
    // A number written as 1.0 is stored as floating point and refused here.
    if (!v->is_number_integer()) throw ApiError(std::string("Key ") + key + " must be an integer");
    // Unsigned values are compared as unsigned: 18446744073709551615 read as int64 would become -1
    // and pass.
    if (v->is_number_unsigned() ? v->get<std::uint64_t>() > std::numeric_limits<int>::max()
                                : (v->get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                   v->get<std::int64_t>() > std::numeric_limits<int>::max()))
        throw ApiError(std::string("Key ") + key + " is out of range");
    return static_cast<int>(v->get<std::int64_t>());
}

int RequireInt(const nlohmann::json& body, const char* key) {
    auto v = OptionalInt(body, key);
    if (!v) throw ApiError(std::string("Missing key: ") + key);
    return *v;
}

bool RequireBool(const nlohmann::json& body, const char* key) {
    const auto* v = Find(body, key);
    if (!v) throw ApiError(std::string("Missing key: ") + key);
    if (!v->is_boolean()) throw ApiError(std::string("Key ") + key + " must be true or false");
    return v->get<bool>();
}

std::optional<std::string> OptionalText(const nlohmann::json& body, const char* key, std::size_t maxLength) {
    const auto* v = Find(body, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw ApiError(std::string("Key ") + key + " must be a text");
    const auto& s = v->get_ref<const std::string&>();
    // The limit counts bytes, not characters; a text of exactly `maxLength` bytes passes.
    if (s.size() > maxLength) throw ApiError(std::string("Key ") + key + " is too long");
    return s;
}

std::string RequireText(const nlohmann::json& body, const char* key, std::size_t maxLength) {
    auto v = OptionalText(body, key, maxLength);
    if (!v) throw ApiError(std::string("Missing key: ") + key);
    return *v;
}

std::optional<int> CompareVersions(const std::string& a, const std::string& b) {
    auto pa = SplitVersion(a);
    auto pb = SplitVersion(b);
    if (!pa || !pb) return std::nullopt;
    std::size_t n = std::max(pa->size(), pb->size());
    for (std::size_t i = 0; i < n; ++i) {
        // The shorter version is filled up with zeros, so "1.2" equals "1.2.0".
        long x = i < pa->size() ? (*pa)[i] : 0;
        long y = i < pb->size() ? (*pb)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace TournamentServer::Input

namespace TournamentServer::Input {

nlohmann::json ParseBody(const std::string& body, bool& nestedTooDeep) {
    nestedTooDeep = false;
    // The parser keeps its own nesting on the heap; values deeper than the limit are dropped
    // as they come, so the document never grows deep either.
    auto cut = [&nestedTooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth <= MAX_JSON_DEPTH) return true;
        nestedTooDeep = true;
        return false;
    };
    // With exceptions off, malformed text comes back as a discarded value.
    nlohmann::json parsed = nlohmann::json::parse(body, cut, false);
    // Dropping the deep values leaves a document that looks valid but lacks data, so the whole of
    // it is discarded.
    return nestedTooDeep ? nlohmann::json(nlohmann::json::value_t::discarded) : parsed;
}

}  // namespace TournamentServer::Input
