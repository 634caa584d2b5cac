#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

#include "cluster/FrameMac.h"

using namespace vorn;

namespace {

std::string hex(const FrameMac::Digest& d) {
    return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size())).toHex().toStdString();
}

}  // namespace

// The seals peers check: HMAC-SHA256 exactly, whatever the key's length, however often a key is used, and
// whether a message is given whole or in parts.
TEST(FrameMacTest, ComputesHmacSha256) {
    struct Case {
        const char* what;
        QByteArray key;
        std::string message;
        const char* mac;
    };
    const Case cases[] = {
        // RFC 4231, test case 2
        {"a short key", QByteArray("Jefe"), "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // RFC 4231, test case 6: a key longer than the block is hashed first
        {"a key longer than the block", QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        // RFC 4231, test case 1
        {"a key of twenty bytes", QByteArray(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"an empty key and message", QByteArray(), "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    FrameMac reused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameMac mac(c.key);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(hex(mac.mac(c.message)), c.mac);
        const std::string_view m = c.message;
        EXPECT_EQ(hex(mac.mac({m.substr(0, m.size() / 2), std::string_view(), m.substr(m.size() / 2)})), c.mac);
        reused.setKey(c.key);
        EXPECT_EQ(hex(reused.mac(c.message)), c.mac);
    }
}
