#pragma once
// The signature of the texts the sandbox SDKs hand to the backend (store receipts,
// Google server auth codes), which the reference server checks:
//   base64url(payload JSON) "." base64url(HMAC-SHA256(secret, first part))
// base64url without padding.
#include <string>

#include <nlohmann/json.hpp>

namespace Darts::SandboxSignature {

std::string Sign(const std::string& secret, const nlohmann::json& payload);
std::string Base64Url(const std::string& bytes);
// 128 random bits as 32 lower-case hex letters (transaction ids, nonces).
std::string RandomId();

}  // namespace Darts::SandboxSignature
