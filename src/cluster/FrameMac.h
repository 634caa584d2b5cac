#pragma once
#include <QByteArray>
#include <array>
#include <memory>
#include <string_view>

namespace vorn {

// HMAC-SHA256 under one key, kept ready for the many short messages of a cluster connection. OpenSSL's
// digest, not Qt's: Qt 6.4 feeds SHA-256 one byte at a time, which cost a quarter of a relay's time. Its
// plain digest state, not a digest context: copying a context allocates and wipes one each time, a fifth
// of the cost of a frame's seal.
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
    // The digest states after the key's inner and outer pads, from which each message starts.
    struct States;
    std::unique_ptr<States> keyed_;
};

}  // namespace vorn
