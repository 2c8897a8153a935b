#pragma once
// The game server's TLS identity: a certificate and key from PEM files, or a
// development pair generated on the spot (self-signed, for localhost and the
// loopback addresses) and kept in a folder so the pinned key stays the same.
#include <memory>
#include <string>

#include <openssl/ssl.h>

namespace SyncGameServer {

struct ContextFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
using ServerContext = std::unique_ptr<SSL_CTX, ContextFree>;

// Throws std::runtime_error with the reason when the files cannot be used.
ServerContext LoadServerContext(const std::string& certFile, const std::string& keyFile);
// A fresh self-signed pair, in memory only (tests).
ServerContext MakeDevelopmentContext();
// The pair in `folder` (dev-cert.pem, dev-key.pem, key mode 0600), generated when missing.
ServerContext DevelopmentContextIn(const std::string& folder);

// The pinned-key text of the context's certificate (see Servers::PublicKeyText).
std::string PinnedKeyOf(SSL_CTX* context);

}  // namespace SyncGameServer
