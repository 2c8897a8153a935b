/*
 * Reads a whole number from loosely typed JSON with a fallback, and names the platform the program
 * was built for.
 */
#include "backend/API.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace Tandrel::Tournaments {

std::int64_t API::SafeLong(const Json& data, std::string_view key, std::int64_t def) {
    if (!data.is_object()) return def;
    auto it = data.find(key);
    if (it == data.end()) return def;
    switch (KindOf(*it)) {
        case JsonKind::Int32:
        // Both widths come back as 64 bits; a value of another kind counts as absent.
        case JsonKind::Int64: return it->get<std::int64_t>();
        default: return def;
    }
}

// iOS is tested before plain __APPLE__, which is defined there too.
std::string API::DefaultClientType() {
#if defined(__ANDROID__)
    return "android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return "ios";
#elif defined(__APPLE__)
    return "osx";
#elif defined(__EMSCRIPTEN__)
    return "webgl";
#elif defined(_WIN32)
    return "windows";
#else
    return "linux";
#endif
}

}  // namespace Tandrel::Tournaments
