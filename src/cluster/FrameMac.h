#pragma once
#include <QByteArray>
#include <array>
#include <string_view>

struct evp_mac_ctx_st;

namespace vorn {

// HMAC-SHA256 under one key, kept ready for the many short messages of a cluster connection. OpenSSL's
// digest, not Qt's: Qt 6.4 feeds SHA-256 one byte at a time, which cost a quarter of a relay's time.
class FrameMac {
public:
    using Digest = std::array<unsigned char, 32>;
    explicit FrameMac(const QByteArray& key = {});
    ~FrameMac();
    FrameMac(const FrameMac&) = delete;
    FrameMac& operator=(const FrameMac&) = delete;

    void setKey(const QByteArray& key);
    Digest mac(std::string_view message);
    Digest mac(std::initializer_list<std::string_view> parts);

    // Comparison whose time does not depend on where the two differ.
    static bool same(const Digest& a, const Digest& b);

private:
    evp_mac_ctx_st* ctx_ = nullptr;
};

}  // namespace vorn
