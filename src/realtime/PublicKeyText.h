#pragma once
// The text form of a certificate's public key that the link pins: the bytes
// of the certificate's subject public key, as upper-case hexadecimal.
#include <string>

#include <openssl/x509.h>

namespace Servers {

std::string PublicKeyText(const X509* certificate);

}  // namespace Servers
