/*
 * Writes a certificate's public key bytes as hexadecimal text, or gives an empty string without a
 * certificate or key.
 */
#include "realtime/PublicKeyText.h"

namespace Servers {

std::string PublicKeyText(const X509* certificate) {
    if (!certificate) return {};
    const ASN1_BIT_STRING* key = X509_get0_pubkey_bitstr(certificate);
    if (!key) return {};
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<std::size_t>(key->length) * 2);
    for (int i = 0; i < key->length; ++i) {
        // High half first: byte 0x3F becomes "3F".
        text += DIGITS[key->data[i] >> 4];
        text += DIGITS[key->data[i] & 0x0F];
    }
    return text;
}

}  // namespace Servers
