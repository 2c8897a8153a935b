/*
 * Builds the TLS contexts that the server presents to its clients, either from PEM files or from a
 * self-signed pair it generates itself. Both ways start from NewContext, so they share one
 * protocol floor and one set of options, and both check that key and certificate match before a
 * context is handed out. Failures leave as std::runtime_error, and the unique_ptr owners release
 * whatever was built up to then.
 */
#include "server/sync/ServerCertificate.h"

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "realtime/PublicKeyText.h"
#include "realtime/TlsStream.h"

namespace SyncGameServer {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* x) const { X509_free(x); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// For failed OpenSSL calls: the text from TakeOpenSslErrors is appended to the message. The fopen
// failures below throw directly instead, as OpenSSL has no part in them.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + Servers::TakeOpenSslErrors());
}

ServerContext NewContext() {
    ServerContext ctx(SSL_CTX_new(TLS_server_method()));
    if (!ctx) Fail("cannot create a TLS context");
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    // A peer that drops its TCP connection without a TLS close notice then counts as having closed
    // normally, not as a protocol error.
    SSL_CTX_set_options(ctx.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    return ctx;
}

std::pair<Key, Cert> GeneratePair() {
    Key key(EVP_EC_gen("P-256"));
    if (!key) Fail("cannot generate a key");
    Cert cert(X509_new());
    // The version field counts from zero, so 2 means X.509 v3, which is needed for the extension
    // added below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(time(nullptr)));
    // Validity starts an hour in the past, so a client whose clock runs slightly behind still
    // accepts a new certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 825);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, which together with signing by its own key makes the
    // certificate self-signed.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert.get(), cert.get(), nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name,
                                                  "DNS:localhost,IP:127.0.0.1,IP:::1")) {
        // X509_add_ext stores a copy, so the extension is still ours to free.
        X509_add_ext(cert.get(), ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers every field set above, so signing has to stay the last step. X509_sign
    // returns the signature's size, and 0 on failure.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) Fail("cannot sign the certificate");
    return {std::move(key), std::move(cert)};
}

ServerContext ContextWith(EVP_PKEY* key, X509* cert) {
    ServerContext ctx = NewContext();
    // The context takes its own references to both objects, so callers may free theirs afterwards.
    if (SSL_CTX_use_certificate(ctx.get(), cert) != 1 || SSL_CTX_use_PrivateKey(ctx.get(), key) != 1 ||
        SSL_CTX_check_private_key(ctx.get()) != 1)
        Fail("the certificate and key do not fit together");
    return ctx;
}

}  // namespace

ServerContext LoadServerContext(const std::string& certFile, const std::string& keyFile) {
    ServerContext ctx = NewContext();
    // The file must hold the server's own certificate first, followed by any intermediate ones.
    if (SSL_CTX_use_certificate_chain_file(ctx.get(), certFile.c_str()) != 1) Fail("cannot read " + certFile);
    if (SSL_CTX_use_PrivateKey_file(ctx.get(), keyFile.c_str(), SSL_FILETYPE_PEM) != 1) Fail("cannot read " + keyFile);
    if (SSL_CTX_check_private_key(ctx.get()) != 1) Fail("the certificate and key do not fit together");
    return ctx;
}

ServerContext MakeDevelopmentContext() {
    auto [key, cert] = GeneratePair();
    return ContextWith(key.get(), cert.get());
}

ServerContext DevelopmentContextIn(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path certPath = fs::path(folder) / "dev-cert.pem";
    const fs::path keyPath = fs::path(folder) / "dev-key.pem";
    // Both files must exist to be reused; if either is missing, a new pair replaces both and the
    // pinned key changes.
    if (fs::exists(certPath) && fs::exists(keyPath)) return LoadServerContext(certPath.string(), keyPath.string());
    fs::create_directories(folder);
    auto [key, cert] = GeneratePair();
    FILE* kf = std::fopen(keyPath.string().c_str(), "wb");
    if (!kf) throw std::runtime_error("cannot write " + keyPath.string());
    ::chmod(keyPath.string().c_str(), 0600);
    // The file is still empty when its mode is set above; the key is written, unencrypted, only
    // after that.
    const bool keyOk = PEM_write_PrivateKey(kf, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(kf);
    FILE* cf = std::fopen(certPath.string().c_str(), "wb");
    if (!cf) throw std::runtime_error("cannot write " + certPath.string());
    const bool certOk = PEM_write_X509(cf, cert.get()) == 1;
    std::fclose(cf);
    if (!keyOk || !certOk) Fail("cannot write the development pair to " + folder);
    return ContextWith(key.get(), cert.get());
}

std::string PinnedKeyOf(SSL_CTX* context) { return Servers::PublicKeyText(SSL_CTX_get0_certificate(context)); }

}  // namespace SyncGameServer
