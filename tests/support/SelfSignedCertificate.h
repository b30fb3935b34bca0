/*
 * Builds a P-256 key and an X.509 certificate signed with that same key, then hands both out as
 * OpenSSL objects or as PEM text. The constructor does all the building, and it signs last because
 * the signature covers every field set before it.
 */
#pragma once

// Header only: just the test programs that link OpenSSL include it.

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <string>

namespace lodestar::test {

// A throw-away self-signed certificate for 127.0.0.1 and its key, made fresh for a test.
class SelfSignedCertificate {
  public:
    SelfSignedCertificate() : key_(EVP_EC_gen("P-256")), cert_(X509_new()) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from 60 seconds ago to 3600 seconds ahead, so a peer whose clock runs slightly
        // behind still accepts it.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        // The name belongs to the certificate, so it is not freed here; using it as issuer too
        // makes the certificate self-issued.
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert_, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert_, san, -1);
        // X509_add_ext stores its own copy, so this one must still be freed.
        X509_EXTENSION_free(san);
        X509_sign(cert_, key_, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    // A copy would free the same key and certificate twice.
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    // Both pointers are borrowed: they last as long as this object, and a caller must not free
    // them.
    X509* cert() const { return cert_; }
    EVP_PKEY* key() const { return key_; }
    std::string certPem() const {
        return toPem([this](BIO* bio) { PEM_write_bio_X509(bio, cert_); });
    }
    std::string keyPem() const {
        // With no cipher and no passphrase the key is written unencrypted.
        return toPem(
            [this](BIO* bio) { PEM_write_bio_PrivateKey(bio, key_, nullptr, nullptr, 0, nullptr, nullptr); });
    }

  private:
    template <class Write>
    static std::string toPem(Write write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        // data points into the BIO's own buffer without a terminator, so the text is copied by
        // length before BIO_free releases it.
        long n = BIO_get_mem_data(bio, &data);
        std::string out(data, static_cast<size_t>(n));
        BIO_free(bio);
        return out;
    }

    EVP_PKEY* key_;
    X509* cert_;
};

}  // namespace lodestar::test
