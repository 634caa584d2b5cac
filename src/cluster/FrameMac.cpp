#include "cluster/FrameMac.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <stdexcept>

namespace vorn {

namespace {
EVP_MAC* hmacAlgorithm() {
    static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!mac) throw std::runtime_error("HMAC is not available from the crypto library");
    return mac;
}
}  // namespace

FrameMac::FrameMac(const QByteArray& key) : ctx_(EVP_MAC_CTX_new(hmacAlgorithm())) {
    if (!ctx_) throw std::runtime_error("cannot make an HMAC context");
    setKey(key);
}

FrameMac::~FrameMac() { EVP_MAC_CTX_free(ctx_); }

void FrameMac::setKey(const QByteArray& key) {
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    // An empty key is a valid HMAC key; OpenSSL wants a non-null pointer for it.
    static const unsigned char none = 0;
    const auto* bytes = key.isEmpty() ? &none : reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_MAC_init(ctx_, bytes, static_cast<size_t>(key.size()), params) != 1) throw std::runtime_error("cannot key the HMAC");
}

FrameMac::Digest FrameMac::mac(std::initializer_list<std::string_view> parts) {
    // A null key starts the same keyed computation afresh.
    if (EVP_MAC_init(ctx_, nullptr, 0, nullptr) != 1) throw std::runtime_error("cannot restart the HMAC");
    for (std::string_view p : parts) EVP_MAC_update(ctx_, reinterpret_cast<const unsigned char*>(p.data()), p.size());
    Digest out{};
    size_t len = 0;
    if (EVP_MAC_final(ctx_, out.data(), &len, out.size()) != 1 || len != out.size()) throw std::runtime_error("cannot finish the HMAC");
    return out;
}

FrameMac::Digest FrameMac::mac(std::string_view message) { return mac({message}); }

bool FrameMac::same(const Digest& a, const Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

}  // namespace vorn
