/*
 * Makes a P-256 key and a certificate signed with that same key, then writes both as PEM files
 * whose paths stay readable as members. All the work happens in the constructor, which returns
 * early on the failures it checks for; the success flag turns true only after both files are
 * written and closed, so ask for it before using the paths.
 */
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

/// A throw-away certificate for 127.0.0.1 (its own authority) and its key, as PEM files in `folder`, for tests
/// of TLS peers. `ok()` is false when OpenSSL could not make one.
class SelfSignedCertificate {
public:
    explicit SelfSignedCertificate(const std::filesystem::path& folder)
        : certificateFile(folder / "certificate.pem"), keyFile(folder / "key.pem") {
        const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
        if (!key || !certificate) return;
        X509* x = certificate.get();
        // The version field counts from zero: 2 means X.509 v3, the version that has extensions.
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        // Valid from one minute ago to one hour ahead, so a certificate used at once is already
        // valid.
        X509_gmtime_adj(X509_getm_notBefore(x), -60);
        X509_gmtime_adj(X509_getm_notAfter(x), 3600);
        X509_set_pubkey(x, key.get());
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(x, name);
        // Signing comes last because the signature covers the names and extensions set before it.
        if (!AddExtension(x, NID_subject_alt_name, "IP:127.0.0.1") ||
            !AddExtension(x, NID_basic_constraints, "critical,CA:TRUE") || X509_sign(x, key.get(), EVP_sha256()) == 0) {
            return;
        }
        made = WritePem(certificateFile, [&](FILE* out) { return PEM_write_X509(out, x); }) &&
               WritePem(keyFile, [&](FILE* out) {
                   // No cipher is given, so the key file is unencrypted and loads without a
                   // passphrase.
                   return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
               });
    }

    bool ok() const { return made; }

    const std::filesystem::path certificateFile;
    const std::filesystem::path keyFile;

private:
    static bool AddExtension(X509* certificate, int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (extension == nullptr) return false;
        // OpenSSL adds a copy, so the extension is freed here whether or not adding worked.
        const bool added = X509_add_ext(certificate, extension, -1) == 1;
        X509_EXTENSION_free(extension);
        return added;
    }

    template <class WriteFunction>
    static bool WritePem(const std::filesystem::path& path, WriteFunction write) {
        FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr) return false;
        const bool written = write(out) == 1;
        // Closing comes first so that it happens even after a failed write, and so that an error
        // in flushing the buffer counts as failure.
        return std::fclose(out) == 0 && written;
    }

    bool made = false;
};
