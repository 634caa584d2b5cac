// The kitchen display's reloads for records relayed from other terminals: coalesced, and only where a
// kitchen display is on the screen.
#include <gtest/gtest.h>

#include "app/KitchenReloads.h"
#include "cluster/ClusterFixture.h"

using namespace vorn;
using namespace vorn::test;

namespace {

TEST(KitchenReloads, AsksCoalesceUntilTheyStopOrTheLongestWaitIsOver) {
    struct Case {
        const char* what;
        bool shown;
        int asks;
        int apartMs;
        int fewest, most;  // reloads, once the asks have stopped for the quiet time
    };
    for (const Case& c : std::vector<Case>{{"a burst", true, 20, 0, 1, 1},
                                           {"frames a pace apart", true, 8, 20, 1, 1},
                                           {"frames that never stop", true, 40, 40, 2, 4},
                                           {"no kitchen display on the screen", false, 20, 0, 0, 0}}) {
        int reloaded = 0;
        KitchenReloads::Options o;
        o.quiet = std::chrono::milliseconds(150);
        o.longest = std::chrono::milliseconds(1000);
        o.shows = [&c]() { return c.shown; };
        KitchenReloads r([&]() { ++reloaded; }, o);
        for (int i = 0; i < c.asks; ++i) {
            r.ask();
            spin(c.apartMs);
        }
        spin(400);
        EXPECT_GE(reloaded, c.fewest) << c.what;
        EXPECT_LE(reloaded, c.most) << c.what;
        EXPECT_EQ(r.reloads(), reloaded) << c.what;
    }
}

// A 20-line ticket relayed to a kitchen display costs it one reload, however many frames it came in.
TEST_F(ClusterTest, ATwentyLineRelayedTicketCostsTheKitchenDisplayOneReload) {
    Terminal& till = add(1);
    Terminal& kitchen = add(2);
    int reloaded = 0;
    KitchenReloads::Options o;
    o.quiet = std::chrono::milliseconds(300);  // well past the loopback pace of the fixture
    o.shows = []() { return true; };
    KitchenReloads reloads([&]() { ++reloaded; }, o);
    kitchen.exchange->setKitchenDisplay(&reloads);
    ASSERT_TRUE(linkAll());
    std::vector<OrderModel> cart;
    for (int i = 0; i < 20; ++i) cart.push_back(till.line(i % 2 ? 1 : 2, 1, {Terminal::modifier(11, "Oat milk", 0.5)}));
    const std::string id = till.createTicket(std::move(cart));
    ASSERT_TRUE(waitUntil([&]() { return kitchen.linesOf(id) == 20 && kitchen.hasTicket(id); }, 10000));
    spin(600);
    EXPECT_EQ(reloaded, 1);
    kitchen.exchange->setKitchenDisplay(nullptr);
}

}  // namespace
