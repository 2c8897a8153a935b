#pragma once
// The secrets the sandbox SDKs sign with. Settings with the reference server's public
// development values as defaults; a server with its own secrets needs the same here
// (DARTS_SANDBOX_GOOGLE_SECRET, DARTS_SANDBOX_STORE_SECRET).
#include <cstdlib>
#include <string>

namespace Darts::SandboxSecrets {

inline std::string FromEnv(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string(fallback);
}
inline std::string Google() { return FromEnv("DARTS_SANDBOX_GOOGLE_SECRET", "zephrin-sandbox-google-dev-secret"); }
inline std::string Store() { return FromEnv("DARTS_SANDBOX_STORE_SECRET", "zephrin-sandbox-store-dev-secret"); }

}  // namespace Darts::SandboxSecrets
