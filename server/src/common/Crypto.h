#pragma once
// Small wrappers over OpenSSL: random tokens, digests, HMAC and base64url.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TournamentServer::Crypto {

// `bytes` bytes from OpenSSL's generator, as unpadded base64url text.
std::string RandomToken(std::size_t bytes = 32);
std::int64_t RandomInt64();
std::uint64_t RandomUInt64();

// SHA-256 of the text as 64 lower-case hex digits; tokens are stored only in this form.
std::string Sha256Hex(std::string_view data);
// Raw 32-byte HMAC-SHA256.
std::string HmacSha256(std::string_view key, std::string_view data);
bool ConstantTimeEquals(std::string_view a, std::string_view b);

std::string Base64UrlEncode(std::string_view data, bool pad = false);
// Accepts padded and unpadded input; none for characters outside the alphabet.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace TournamentServer::Crypto
