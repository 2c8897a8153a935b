/*
 * Packs a JSON payload and its HMAC into one text, and unpacks it again only when the same secret
 * gives the same HMAC.
 */
#include "server/src/services/SandboxTokens.h"

#include "server/src/common/Crypto.h"

namespace TournamentServer::SandboxTokens {

std::string Sign(const std::string& secret, const nlohmann::json& payload) {
    std::string body = Crypto::Base64UrlEncode(payload.dump());
    return body + "." + Crypto::Base64UrlEncode(Crypto::HmacSha256(secret, body));
}

std::optional<nlohmann::json> Verify(const std::string& secret, const std::string& token) {
    auto dot = token.find('.');
    if (dot == std::string::npos || token.find('.', dot + 1) != std::string::npos) return std::nullopt;
    std::string body = token.substr(0, dot);
    auto signature = Crypto::Base64UrlDecode(token.substr(dot + 1));
    // The HMAC covers the encoded first part, so it is checked before that part is decoded or
    // parsed, and the same JSON encoded differently does not match.
    if (!signature || !Crypto::ConstantTimeEquals(*signature, Crypto::HmacSha256(secret, body))) return std::nullopt;
    auto text = Crypto::Base64UrlDecode(body);
    if (!text) return std::nullopt;
    auto payload = nlohmann::json::parse(*text, nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) return std::nullopt;
    return payload;
}

}  // namespace TournamentServer::SandboxTokens
