/*
 * Turns a JSON payload into a signed text and makes random ids. Sign encodes both of its parts
 * with Base64Url and throws when the HMAC cannot be computed, so no half-signed text is returned.
 */
#include "platform/SandboxSignature.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace Darts::SandboxSignature {

std::string Base64Url(const std::string& data) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char c : data) {
        bits = (bits << 8) | c;
        count += 8;
        // Emits 6 bits at a time and keeps the rest for the next byte. The single byte 77 gives 77
        // >> 2 = 19, "T", and its last two bits, padded with zeros below, give 16, "Q".
        while (count >= 6) {
            count -= 6;
            out.push_back(ALPHABET[(bits >> count) & 63]);
        }
    }
    if (count > 0) out.push_back(ALPHABET[(bits << (6 - count)) & 63]);
    return out;
}

std::string Sign(const std::string& secret, const nlohmann::json& payload) {
    const std::string head = Base64Url(payload.dump());
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The MAC covers the encoded text, not the raw JSON, so a checker need not reproduce the JSON
    // byte for byte.
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(head.data()), head.size(), mac, &length))
        throw std::runtime_error("cannot sign: HMAC-SHA256 unavailable");
    return head + "." + Base64Url(std::string(reinterpret_cast<const char*>(mac), length));
}

std::string RandomId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes available");
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(HEX[b >> 4]);
        out.push_back(HEX[b & 15]);
    }
    return out;
}

}  // namespace Darts::SandboxSignature
