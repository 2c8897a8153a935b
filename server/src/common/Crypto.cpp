/*
 * Supplies random values, SHA-256, HMAC and comparison through OpenSSL, together with a
 * hand-written base64 codec. A token starts as random bytes and leaves as URL-safe text through
 * the encoder, whose alphabet the decoder must mirror. No state is kept here between calls. A
 * failed random draw or HMAC throws, while malformed base64 gives an empty optional.
 */
#include "server/src/common/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace TournamentServer::Crypto {
namespace {

void FillRandom(unsigned char* out, std::size_t n) {
    // RAND_bytes reports success only as 1; on anything else the buffer must not be used as random
    // data, hence the throw.
    if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("random generator failed");
}

// A character's index is its 6-bit value, so the order must stay in step with DecodeChar.
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    // The standard alphabet's + and / are accepted beside the URL-safe pair, though the encoder
    // writes only - and _.
    if (c == '-' || c == '+') return 62;
    if (c == '_' || c == '/') return 63;
    return -1;
}

}  // namespace

// The argument counts random bytes, not characters: 16 bytes become 22 characters before any
// padding.
std::string RandomToken(std::size_t bytes) {
    std::string raw(bytes, '\0');
    FillRandom(reinterpret_cast<unsigned char*>(raw.data()), bytes);
    return Base64UrlEncode(raw);
}

std::uint64_t RandomUInt64() {
    std::uint64_t v = 0;
    FillRandom(reinterpret_cast<unsigned char*>(&v), sizeof v);
    return v;
}

std::int64_t RandomInt64() { return static_cast<std::int64_t>(RandomUInt64()); }

std::string Sha256Hex(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (unsigned char b : digest) {
        out.push_back(HEX[b >> 4]);
        out.push_back(HEX[b & 15]);
    }
    return out;
}

// Returns the raw 32-byte digest, not hex. It may contain zero bytes, so the string is built with
// an explicit length.
std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len))
        throw std::runtime_error("HMAC failed");
    return std::string(reinterpret_cast<char*>(out), len);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Different lengths return at once; for equal lengths the time taken does not depend on where
    // the bytes differ.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Base64UrlEncode(std::string_view data, bool pad) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Going through unsigned char stops bytes above 127 from sign-extending over their neighbours
    // in v.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(data[k]); };
    // Written as i + 2 < size because size - 2 would wrap for inputs shorter than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        out.push_back(ALPHABET[v & 63]);
    }
    std::size_t rest = data.size() - i;
    // One byte fills two characters, the second padded with zero bits: "M" is 77, giving indexes
    // 19 and 16, so "TQ".
    if (rest == 1) {
        std::uint32_t v = byte(i) << 16;
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        if (pad) out += "==";
    } else if (rest == 2) {
        std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8);
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        if (pad) out += "=";
    }
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // A single leftover character carries 6 bits, too few for a byte, so no valid encoding has
    // this length.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = DecodeChar(c);
        if (v < 0) return std::nullopt;
        // Old bits are never cleared; they shift out at the top, and the mask below ignores them.
        // For "TQ", acc is 19 * 64 + 16 = 1232 with 12 bits held, and 1232 >> 4 = 77 is "M". The 4
        // bits left over are dropped.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace TournamentServer::Crypto
