// What reaches the paired customer display and on which channel: the cart over the venue link when the
// terminals sync locally, otherwise through the cloud under the display's id; every other message always
// through the cloud; nothing without a paired display.
#include <gtest/gtest.h>

#include "base/Pref.h"
#include "base/BaseSettings.h"
#include "base/PrefKeys.h"
#include "shared/CustomerDisplaySender.h"

using namespace vorn;

namespace {

// One call of either callback. `channel` is filled in by the fixture, so a test can tell which way
// a message went.
struct Sent {
    std::string channel, event;
    Json message;
};

class CustomerDisplaySenderTest : public ::testing::Test {
protected:
    // Both callbacks record before they return, so `sent` counts attempts: a message is listed
    // even when cloudUp makes the cloud report failure.
    void SetUp() override {
        sender.setCloud([this](const std::string& e, const Json& m) {
            sent.push_back({"cloud", e, m});
            return cloudUp;
        });
        sender.setLocal([this](const std::string& e, const Json& m) {
            sent.push_back({"local", e, m});
            return true;
        });
    }
    std::unique_ptr<Pref> pref = Pref::inMemory();
    // Built from *pref, so it has to be declared after pref; members are created in this order and
    // destroyed in reverse.
    CustomerDisplaySender sender{*pref};
    std::vector<Sent> sent;
    bool cloudUp = true;
};

TEST_F(CustomerDisplaySenderTest, TheCartFollowsLocalSyncAndEveryOtherMessageGoesThroughTheCloud) {
    pref->set(key::CUS_DIS_ID, "display-1");
    // Of the subtotal of 20, the 10 percent surcharge is 2.00 and the 5 percent discount 1.00,
    // which makes a total of 21.00. Over the cloud the display's id is the event name.
    sender.fireCustomerDisplay(Json::array({Json{{"id", "0"}}}), DisplayTotals::of(20, 10, 5, 0, 0, {}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].channel, "cloud");
    EXPECT_EQ(sent[0].event, "display-1");
    EXPECT_EQ(sent[0].message["display"], "display-1");
    EXPECT_EQ(sent[0].message["totals"]["total"], "21.00");
    EXPECT_EQ(sent[0].message["totals"]["surcharge"], "2.00");
    EXPECT_EQ(sent[0].message["totals"]["discount"], "1.00");

    pref->set(key::LOCAL_SYNC, true);
    sent.clear();
    // Clearing sends an empty cart, so it takes the cart's route and now goes over the local link.
    // There the event name is fixed and the display's id travels only in the body.
    sender.clearCustomerDisplay();
    sender.refreshCustomerDisplay();
    sender.showPayItNowQr("pay:abc");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].channel, "local");
    EXPECT_EQ(sent[0].event, "CUSTOMER_DISPLAY_REFRESH");
    EXPECT_EQ(sent[0].message, (Json{{"orders", Json::array()}, {"display", "display-1"}}));
    EXPECT_EQ(sent[1].channel, "cloud");
    EXPECT_EQ(sent[1].message, (Json{{"image_added", true}}));
    EXPECT_EQ(sent[2].message, (Json{{"PAY_IT_NOW_QR", "pay:abc"}}));
}

// The comparison is exact and case-sensitive: "Payment successful" is a status, but with a capital
// S it goes out as an alert.
TEST_F(CustomerDisplaySenderTest, OnlyTheThreeExactResultTextsTravelAsStatus) {
    pref->set(key::CUS_DIS_ID, "d");
    struct Case {
        std::string text, member;
    };
    for (const Case& c : std::vector<Case>{{"Payment failed", "status"},
                                           {"Payment success", "status"},
                                           {"Payment successful", "status"},
                                           {"Payment Successful", "alert"},
                                           {"Change Due 5.00", "alert"}}) {
        // Emptied on each pass so that sent[0] is this case's message.
        sent.clear();
        sender.sendPaymentDetailsToCustomerDisplay(c.text, "Alert....", "EFTPOS");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].message, (Json{{c.member, c.text}, {"tittle", "Alert...."}, {"type", "EFTPOS"}})) << c.text;
    }
}

TEST_F(CustomerDisplaySenderTest, NothingIsSentWithoutAPairedDisplay) {
    sender.fireCustomerDisplay(Json::array());
    sender.sendAlertToCustomerDisplay("Payment successful");
    sender.closePayItNowQr();
    EXPECT_TRUE(sent.empty());
    pref->set(key::CUS_DIS_ID, "display-1");
    cloudUp = false;  // a channel that is down loses the message; nothing is kept for later
    sender.sendAlertToCustomerDisplay("Payment failed");
    cloudUp = true;
    sender.closePayItNowQr();
    // One failed attempt and one close message. A third entry would mean that the lost message had
    // been kept and sent again.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].message, (Json{{"PAY_IT_NOW_QR_CLOSE", true}}));
}

}  // namespace
