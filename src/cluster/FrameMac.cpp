#include "cluster/FrameMac.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace vorn {

namespace {
constexpr size_t kBlock = 64;  // SHA-256's block, the size of the HMAC pads

const EVP_MD* sha256() {
    static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!md) throw std::runtime_error("SHA-256 is not available from the crypto library");
    return md;
}

EVP_MD_CTX* newContext() {
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    if (!c) throw std::runtime_error("cannot make a digest context");
    return c;
}

void update(EVP_MD_CTX* c, const void* data, size_t size) {
    if (EVP_DigestUpdate(c, data, size) != 1) throw std::runtime_error("cannot compute the HMAC");
}
}  // namespace

FrameMac::FrameMac(const QByteArray& key) {
    inner_ = newContext();
    outer_ = newContext();
    work_ = newContext();
    setKey(key);
}

FrameMac::~FrameMac() {
    EVP_MD_CTX_free(work_);
    EVP_MD_CTX_free(outer_);
    EVP_MD_CTX_free(inner_);
}

// HMAC as RFC 2104 defines it, its two keyed digest states made once: restarting a keyed computation
// through the library's MAC interface cost a tenth to a fifth more on a ticket's frame than copying them.
void FrameMac::setKey(const QByteArray& key) {
    unsigned char k[kBlock] = {};
    if (static_cast<size_t>(key.size()) > kBlock) {
        unsigned int n = 0;
        if (EVP_Digest(key.constData(), static_cast<size_t>(key.size()), k, &n, sha256(), nullptr) != 1)
            throw std::runtime_error("cannot key the HMAC");
    } else if (!key.isEmpty()) {
        std::copy(key.begin(), key.end(), k);
    }
    unsigned char ipad[kBlock], opad[kBlock];
    for (size_t i = 0; i < kBlock; ++i) {
        ipad[i] = static_cast<unsigned char>(k[i] ^ 0x36);
        opad[i] = static_cast<unsigned char>(k[i] ^ 0x5c);
    }
    OPENSSL_cleanse(k, sizeof k);
    const bool keyed = EVP_DigestInit_ex(inner_, sha256(), nullptr) == 1 && EVP_DigestUpdate(inner_, ipad, kBlock) == 1 &&
                       EVP_DigestInit_ex(outer_, sha256(), nullptr) == 1 && EVP_DigestUpdate(outer_, opad, kBlock) == 1;
    OPENSSL_cleanse(ipad, sizeof ipad);
    OPENSSL_cleanse(opad, sizeof opad);
    if (!keyed) throw std::runtime_error("cannot key the HMAC");
}

FrameMac::Digest FrameMac::mac(std::initializer_list<std::string_view> parts) {
    if (EVP_MD_CTX_copy_ex(work_, inner_) != 1) throw std::runtime_error("cannot restart the HMAC");
    for (std::string_view p : parts) update(work_, p.data(), p.size());
    Digest inner{}, out{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(work_, inner.data(), &len) != 1 || len != inner.size() || EVP_MD_CTX_copy_ex(work_, outer_) != 1)
        throw std::runtime_error("cannot finish the HMAC");
    update(work_, inner.data(), inner.size());
    if (EVP_DigestFinal_ex(work_, out.data(), &len) != 1 || len != out.size()) throw std::runtime_error("cannot finish the HMAC");
    return out;
}

FrameMac::Digest FrameMac::mac(std::string_view message) { return mac({message}); }

bool FrameMac::same(const Digest& a, const Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

}  // namespace vorn
