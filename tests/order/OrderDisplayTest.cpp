// What reaches the paired customer display: the venue's link when the terminals sync locally, otherwise the
// cloud channel, and nothing without a paired display or a sender.
#include <gtest/gtest.h>

#include "base/Pref.h"
#include "base/PrefKeys.h"
#include "fakes/RecordingRelay.h"
#include "order/OrderDisplay.h"

using namespace vorn;

namespace {

// The display is built from the settings and the relay, so both are declared before it and outlive
// it. The sender is connected by a separate call, which lets a test run without one.
class OrderDisplayTest : public ::testing::Test {
protected:
    std::unique_ptr<Pref> pref = Pref::inMemory();
    test::RecordingRelay relay;
    OrderDisplay display{*pref, relay};
    std::vector<std::pair<std::string, Json>> cloud;
    void connectCloud() {
        display.setCloudSender([this](const std::string& d, const Json& m) { cloud.emplace_back(d, m); });
    }
};

TEST_F(OrderDisplayTest, TheCartGoesOverTheLinkWhenLocalSyncIsOnAndOtherwiseThroughTheCloud) {
    pref->set(key::CUS_DIS_ID, "display-1");
    connectCloud();
    display.fireCustomerDisplay(Json::array({Json{{"id", "0"}}}));
    ASSERT_EQ(cloud.size(), 1u);
    EXPECT_EQ(cloud[0].first, "display-1");
    EXPECT_EQ(cloud[0].second["display"], "display-1");
    EXPECT_TRUE(relay.frames.empty());
    // The setting is changed on a display that is already in use, so the way has to be chosen at
    // each send and not once at the start.
    pref->set(key::LOCAL_SYNC, true);
    display.fireCustomerDisplay(Json::array());
    ASSERT_EQ(relay.frames.size(), 1u);
    EXPECT_EQ(relay.frames[0].event, "CUSTOMER_DISPLAY_REFRESH");
    EXPECT_EQ(relay.frames[0].data["orders"], Json::array());
    EXPECT_EQ(cloud.size(), 1u) << "the cart goes one way only";
}

// First both the sender and the pairing are missing, then only the pairing.
TEST_F(OrderDisplayTest, NothingIsSentWithoutAPairedDisplayOrASender) {
    display.fireCustomerDisplay(Json::array());
    display.sendAlertToCustomerDisplay("Payment successful");  // no sender yet
    connectCloud();
    display.fireCustomerDisplay(Json::array());
    display.sendAlertToCustomerDisplay("Payment successful");  // no display paired
    EXPECT_TRUE(cloud.empty());
    EXPECT_TRUE(relay.frames.empty());
    pref->set(key::CUS_DIS_ID, "display-1");
    display.sendAlertToCustomerDisplay("Payment failed");
    // One message, not five: what was refused earlier is dropped and not kept for the moment a
    // display is paired.
    ASSERT_EQ(cloud.size(), 1u);
    EXPECT_EQ(cloud[0].second["alert"], "Payment failed");
}

}  // namespace
