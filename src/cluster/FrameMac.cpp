// The plain SHA-256 state is kept by value (see FrameMac.h); OpenSSL 3 marks that interface as one to leave
// for its contexts, whose copies allocate.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "cluster/FrameMac.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace vorn {

namespace {
constexpr size_t kBlock = 64;  // SHA-256's block, the size of the HMAC pads

void update(SHA256_CTX& c, const void* data, size_t size) {
    if (SHA256_Update(&c, data, size) != 1) throw std::runtime_error("cannot compute the HMAC");
}
}  // namespace

struct FrameMac::States {
    SHA256_CTX inner{};
    SHA256_CTX outer{};
    ~States() { OPENSSL_cleanse(this, sizeof *this); }
};

FrameMac::FrameMac(const QByteArray& key) : keyed_(std::make_unique<States>()) { setKey(key); }

FrameMac::~FrameMac() = default;

// HMAC as RFC 2104 defines it, its two keyed digest states made once: restarting a keyed computation
// through the library's MAC interface cost a tenth to a fifth more on a ticket's frame than copying them.
void FrameMac::setKey(const QByteArray& key) {
    unsigned char k[kBlock] = {};
    if (static_cast<size_t>(key.size()) > kBlock) {
        if (!SHA256(reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()), k))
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
    SHA256_CTX& inner = keyed_->inner;
    SHA256_CTX& outer = keyed_->outer;
    const bool keyed = SHA256_Init(&inner) == 1 && SHA256_Update(&inner, ipad, kBlock) == 1 && SHA256_Init(&outer) == 1 &&
                       SHA256_Update(&outer, opad, kBlock) == 1;
    OPENSSL_cleanse(ipad, sizeof ipad);
    OPENSSL_cleanse(opad, sizeof opad);
    if (!keyed) throw std::runtime_error("cannot key the HMAC");
}

FrameMac::Digest FrameMac::mac(std::initializer_list<std::string_view> parts) {
    SHA256_CTX work = keyed_->inner;
    for (std::string_view p : parts) update(work, p.data(), p.size());
    Digest inner{}, out{};
    bool done = SHA256_Final(inner.data(), &work) == 1;
    work = keyed_->outer;
    done = done && SHA256_Update(&work, inner.data(), inner.size()) == 1 && SHA256_Final(out.data(), &work) == 1;
    OPENSSL_cleanse(&work, sizeof work);
    if (!done) throw std::runtime_error("cannot finish the HMAC");
    return out;
}

FrameMac::Digest FrameMac::mac(std::string_view message) { return mac({message}); }

bool FrameMac::same(const Digest& a, const Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

}  // namespace vorn
