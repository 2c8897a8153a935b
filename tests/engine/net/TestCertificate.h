/*
 * Makes a new P-256 key and a certificate signed with it, so that a local HTTPS server can load
 * both by path and a client can take the same certificate as its CA. The constructor does the
 * whole job; afterwards the object holds just the two paths, and the files stay behind for the
 * owner of the folder to remove.
 */
#pragma once
// A throw-away self-signed certificate for 127.0.0.1, written as PEM files.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace Testing {

struct TestCertificate {
    std::string certFile;
    std::string keyFile;

    explicit TestCertificate(const std::filesystem::path& dir)
        : certFile((dir / "cert.pem").string()), keyFile((dir / "key.pem").string()) {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* x = X509_new();
        if (!key || !x) throw std::runtime_error("cannot make a test certificate");
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        // Starts a minute in the past, so a handshake right after creation falls inside the
        // validity period, which ends an hour from now.
        X509_gmtime_adj(X509_getm_notBefore(x), -60);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, key);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(x, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        // Clients compare an address with the subject alternative name, and CA:TRUE lets the
        // certificate serve as its own trust anchor.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(x, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signs last, because the signature covers the fields and extensions set above.
        X509_sign(x, key, EVP_sha256());
        FILE* f = std::fopen(certFile.c_str(), "w");
        PEM_write_X509(f, x);
        std::fclose(f);
        f = std::fopen(keyFile.c_str(), "w");
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        X509_free(x);
        EVP_PKEY_free(key);
    }
};

}  // namespace Testing
