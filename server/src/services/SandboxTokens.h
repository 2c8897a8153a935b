#pragma once
// Signed texts issued by the sandbox services on the device and checked here: store
// receipts and Google server auth codes. Format (see server/PROTOCOL-NOTES.md):
//   base64url(payload JSON) "." base64url(HMAC-SHA256(secret, first part))
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace TournamentServer::SandboxTokens {

std::string Sign(const std::string& secret, const nlohmann::json& payload);
// The payload object when the signature is right; none for anything else.
std::optional<nlohmann::json> Verify(const std::string& secret, const std::string& token);

}  // namespace TournamentServer::SandboxTokens
