/*
 * Turns a JSON payload into a signed text token: the dumped payload in URL-safe base64, a dot,
 * then an HMAC-SHA256 in the same encoding. The MAC covers the encoded text, not the raw JSON.
 */
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "integration/IntegrationFixture.h"

namespace Integration {
namespace {

std::string Base64Url(const std::string& data) {
    static const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char c : data) {
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out.push_back(ALPHABET[(bits >> count) & 63]);
        }
    }
    // The last 2 or 4 bits are filled up with zeros, without '=' padding: the single byte 0x4D
    // becomes "TQ".
    if (count > 0) out.push_back(ALPHABET[(bits << (6 - count)) & 63]);
    return out;
}

}  // namespace

std::string SandboxSign(const std::string& secret, const nlohmann::json& payload) {
    std::string head = Base64Url(payload.dump());
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(head.data()), head.size(), mac, &length);
    return head + "." + Base64Url(std::string(reinterpret_cast<const char*>(mac), length));
}

}  // namespace Integration
