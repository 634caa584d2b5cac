#include <gtest/gtest.h>

#include <vector>

#include "BackofficeSim.h"
#include "base/Pref.h"
#include "customerdisplay/DisplayLinks.h"
#include "events/SocketIoClient.h"
#include "fakes/SocketIoServer.h"
#include "support/TestSupport.h"

using namespace vorn;
using customerdisplay::DisplayLinks;

namespace {

// The display has no health check or screen that would connect it again: started before its event server
// (here an address that answers every path with 404, as the simulator alone does), it keeps trying at a
// growing pause and says in its log what it waits for.
TEST(DisplayReconnect, TheDisplayKeepsTryingAtAGrowingPauseUntilItsEventServerIsThere) {
    const events::SocketIoClient::Options real = DisplayLinks::cloudSocketOptions();
    EXPECT_LT(real.reconnectionAttempts, 0);
    EXPECT_EQ(real.reconnectionDelay, std::chrono::seconds(1));
    EXPECT_GE(real.reconnectionDelayMax, std::chrono::seconds(30));

    sim::BackofficeSim notThere;
    ASSERT_NE(notThere.listen(0), 0);
    std::unique_ptr<Pref> box = Pref::inMemory();
    DisplayLinks::Options o;
    o.eventServer = QUrl(notThere.baseUrl());
    o.socket = real;  // the display's own options, on a faster clock
    o.socket.reconnectionDelay = std::chrono::milliseconds(5);
    o.socket.reconnectionDelayMax = std::chrono::milliseconds(40);
    DisplayLinks links(*box, "5c0ffee", o);
    test::LogCapture log;
    links.start();
    ASSERT_NE(links.cloud(), nullptr);
    std::vector<qint64> pauses;
    int gaveUp = 0;
    QObject::connect(links.cloud(), &events::SocketIoClient::retryScheduled, [&](int, qint64 ms) { pauses.push_back(ms); });
    QObject::connect(links.cloud(), &events::SocketIoClient::reconnectFailed, [&] { ++gaveUp; });
    ASSERT_TRUE(test::waitUntil([&] { return pauses.size() >= 14; }, 20000)) << pauses.size();
    EXPECT_EQ(gaveUp, 0);
    EXPECT_EQ(std::vector<qint64>(pauses.begin(), pauses.begin() + 6), (std::vector<qint64>{5, 10, 20, 40, 40, 40}));
    EXPECT_TRUE(log.contains(QStringLiteral("waiting for the event server at ") + notThere.baseUrl())) << log.all().toStdString();
    EXPECT_FALSE(links.cloudConnected());
}

}  // namespace
