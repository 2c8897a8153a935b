#include "server/src/http/TlsDev.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "server/src/common/Crypto.h"

namespace TournamentServer {
namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;

void Require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("self-signed certificate: ") + what);
}

bool LooksLikeIp(const std::string& s) {
    return s.find_first_not_of("0123456789.") == std::string::npos || s.find(':') != std::string::npos;
}

void WriteFile(const std::string& path, bool secret, int (*write)(FILE*, void*), void* object) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    mode_t old = umask(secret ? 077 : 022);
    FILE* f = std::fopen(path.c_str(), "wb");
    umask(old);
    Require(f != nullptr, "cannot write the file");
    int ok = write(f, object);
    std::fclose(f);
    Require(ok == 1, "cannot encode PEM");
}

}  // namespace

void GenerateSelfSigned(const std::string& certPath, const std::string& keyPath, const std::vector<std::string>& names) {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Require(key != nullptr, "key generation failed");
    CertPtr cert(X509_new());
    Require(cert != nullptr, "out of memory");
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()),
                           static_cast<std::int64_t>(Crypto::RandomUInt64() & 0x7fffffffffffffffull));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("darts-server development"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);

    std::string san = "DNS:localhost,IP:127.0.0.1,IP:::1";
    for (const auto& n : names)
        if (!n.empty()) san += (LooksLikeIp(n) ? ",IP:" : ",DNS:") + n;
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, san.c_str());
    Require(ext != nullptr, "bad subject alternative name");
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
    Require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing failed");

    WriteFile(keyPath, true,
              [](FILE* f, void* k) {
                  return PEM_write_PrivateKey(f, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
              },
              key.get());
    WriteFile(certPath, false, [](FILE* f, void* c) { return PEM_write_X509(f, static_cast<X509*>(c)); }, cert.get());
}

}  // namespace TournamentServer
