// What each message does to the display: the order in which it reads the members, the payment view's
// life, the lines it refuses, the sums it shows, the account it learns and the logo taps.
#include "customerdisplay/DisplayFixture.h"

#include "customerdisplay/DisplayId.h"
#include "customerdisplay/DisplaySettings.h"

using namespace vorn;
using namespace vorn::test;
using View = customerdisplay::ProductScreenCustomerState::View;

namespace {

// The cases run one after another on the same state, so each expectation includes what the earlier
// messages left behind. Moving or adding a case changes what the later ones start from.
TEST_F(DisplayTest, OnlyTheFirstMemberOfTheReadingOrderActs) {
    // This one line is the marker: several cases also send an empty "orders", which would bring
    // the count to 0 if it were read.
    state.customerDisplayEvent(Json{{"orders", Json::array({displayLine("Flat white", 1, 4.5)})}});
    ASSERT_EQ(state.lines().size(), 1u);
    struct Case {
        const char* what;
        Json message;
        View view;
        size_t lines;
        std::string status, alert, type;
    };
    // The order shows in messages with two members: a status with a type, and the QR, each win
    // over "orders"; the QR's close wins over "clear", since the line stays; "clear" wins over
    // "orders", since its two lines never appear. The third case keeps the view and the type
    // EFTPOS and empties only the status and the note.
    const std::vector<Case> cases = {
        {"a result with a type",
         {{"status", "Payment failed"}, {"type", "EFTPOS"}, {"orders", Json::array()}},
         View::PaymentResult,
         1,
         "Payment failed",
         "",
         "EFTPOS"},
        {"a note with a type",
         {{"alert", "Accept or decline payment"}, {"type", "EFTPOS"}},
         View::PaymentResult,
         1,
         "",
         "Accept or decline payment",
         "EFTPOS"},
        {"a note without a type only clears",
         {{"alert", "Payment failed"}, {"tittle", "Payment Status...."}},
         View::PaymentResult,
         1,
         "",
         "",
         "EFTPOS"},
        {"the QR", {{"PAY_IT_NOW_QR", "pay:abc"}, {"orders", Json::array()}}, View::PaymentQr, 1, "", "", "crypto"},
        {"a cart with lines keeps the payment view",
         {{"orders", Json::array({displayLine("Tea", 1, 3)})}},
         View::PaymentQr,
         1,
         "",
         "",
         "crypto"},
        {"the QR's close", {{"PAY_IT_NOW_QR_CLOSE", true}, {"clear", true}}, View::Cart, 1, "", "", ""},
        {"a result without a type", {{"status", "Payment success"}}, View::Cart, 1, "", "", ""},
        {"clear", {{"clear", 1}, {"orders", Json::array({displayLine("A", 1, 1), displayLine("B", 1, 1)})}}, View::Idle, 0, "", "", ""},
        {"nothing it reads", {{"tittle", "x"}}, View::Idle, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        state.customerDisplayEvent(c.message);
        EXPECT_EQ(state.view(), c.view) << c.what;
        EXPECT_EQ(state.lines().size(), c.lines) << c.what;
        // The status is optional while the note and the type are plain text, so an absent status
        // is compared as "" too.
        EXPECT_EQ(state.status().value_or(""), c.status) << c.what;
        EXPECT_EQ(state.alert(), c.alert) << c.what;
        EXPECT_EQ(state.paymentType(), c.type) << c.what;
    }
}

// Both success texts are tried because the title depends on the failure text alone and not on one
// fixed success text.
TEST_F(DisplayTest, AnEmptyCartEndsThePaymentViewAndAResultTitleFollowsTheExactFailureText) {
    state.customerDisplayEvent(Json{{"status", "Payment failed"}, {"type", "EFTPOS"}});
    EXPECT_EQ(state.resultTitle(), "Transaction Failed");
    for (const char* ok : {"Payment success", "Payment successful"}) {
        state.customerDisplayEvent(Json{{"status", ok}, {"type", "EFTPOS"}});
        EXPECT_EQ(state.resultTitle(), "Transaction Successful") << ok;
    }
    // No cart was sent before, so the view falls back to Idle. A cart with lines would have left
    // the payment view up, as the cases of the test above show.
    state.customerDisplayEvent(Json{{"orders", Json::array()}, {"display", "x"}});
    EXPECT_EQ(state.view(), View::Idle);
    EXPECT_EQ(state.paymentType(), "");
}

TEST_F(DisplayTest, ACartWithALineThatDoesNotReadIsDroppedWhole) {
    // This cart must survive each refused message. The name tells the outcomes apart: skipping
    // just the bad line would also leave one line, but it would be "Fine", and taking both would
    // leave two.
    state.customerDisplayEvent(Json{{"orders", Json::array({displayLine("Kept", 1, 4.5)})}});
    auto without = [](const char* member) {
        Json l = displayLine("Bad", 1, 1);
        l.erase(member);
        return l;
    };
    auto with = [](const char* member, Json v) {
        Json l = displayLine("Bad", 1, 1);
        l[member] = std::move(v);
        return l;
    };
    // The check has to reach into nested objects: here the product lacks its price, and below a
    // modifier lacks its name and has its price as text.
    Json badMenu = displayLine("Bad", 1, 1);
    badMenu["menu"].erase("sale_price");
    Json badModifier = displayLine("Bad", 1, 1, Json::array({Json{{"quantity", 1}, {"price", "1.00"}}}));
    // Numbers sent as text, such as a count of "2" or a voidItem of "0", are refused and not
    // converted.
    for (const Json& bad : {without("count"), without("tempRate"), without("rateOfDiscount"), without("menu"), without("modifiers"),
                            with("count", "2"), with("voidItem", "0"), badMenu, badModifier}) {
        state.customerDisplayEvent(Json{{"orders", Json::array({displayLine("Fine", 1, 1), bad})}});
        // ASSERT and not EXPECT, because the next line reads the first element, which an empty
        // list does not have.
        ASSERT_EQ(state.lines().size(), 1u) << bad.dump();
        EXPECT_EQ(state.lines()[0].menu.name, "Kept");
    }
    // The lenient members: no note price, an empty combo batch and combo price, a product without a cost
    // (the terminal leaves it out then).
    Json lenient = without("notePrice");
    lenient["menu"].erase("cost");
    state.customerDisplayEvent(Json{{"orders", Json::array({lenient})}});
    ASSERT_EQ(state.lines().size(), 1u);
    EXPECT_EQ(state.lines()[0].notePrice, 0);
    EXPECT_FALSE(state.lines()[0].inCombo());
    EXPECT_EQ(state.lines()[0].comboCombinedPrice, 0);
}

TEST_F(DisplayTest, TheTerminalsFiguresAreShownAsSent) {
    // The figures agree with each other, 21.00 - 1.05 + 2.10 = 22.05 and 22.05 - 5.00 = 17.05, but
    // not with the line sent along, which is 2 x 10 = 20. A state that summed the lines itself
    // would therefore fail here.
    Json totals{{"sub_total", "21.00"}, {"tax", "2.83"},    {"discount", "1.05"}, {"surcharge", "2.10"},
                {"gratuity", "0.00"},   {"total", "22.05"}, {"paid", "5.00"},     {"due", "17.05"}};
    state.customerDisplayEvent(Json{{"orders", Json::array({displayLine("Tea", 2, 10)})}, {"totals", totals}});
    const auto s = state.sums();
    EXPECT_TRUE(s.fromTerminal);
    EXPECT_EQ(s.subTotal, "21.00");
    EXPECT_EQ(s.total, "22.05");
    EXPECT_EQ(s.tax, "2.83");
    EXPECT_EQ(s.discount, "1.05");
    EXPECT_EQ(s.surcharge, "2.10");
    EXPECT_EQ(s.due, "17.05");
}

TEST_F(DisplayTest, WithoutTheTerminalsFiguresTheLiveLinesAreSummedByTheTerminalsRule) {
    // 2 x 10 less 10 %, a note of 1 and one modifier 0.50 x 2, charged once per line: 18 + 1 + 1 = 20.
    Json line = displayLine("Tea", 2, 10, Json::array({displayModifier("Oat milk", 0.5, 2)}));
    line["rateOfDiscount"] = 10;
    line["notePrice"] = 1;
    Json voided = displayLine("Scone", 1, 6);
    voided["voidItem"] = 1;
    // The ticket's discount comes as text beside the lines, and there is no "totals" member, which
    // is what makes the state do its own sums.
    state.customerDisplayEvent(Json{{"orders", Json::array({line, voided})}, {"discount", "2"}});
    const auto s = state.sums();
    EXPECT_FALSE(s.fromTerminal);
    EXPECT_EQ(s.subTotal, "20.00") << "a voided line is not charged";
    // The tax is contained in the price: 18.00 x 15 / 115 = 2.348, shown as 2.35. It is taken from
    // the amount after the discount, as 20.00 would give 2.61.
    EXPECT_EQ(s.tax, "2.35") << "the tax the 18.00 after the discount holds";
    EXPECT_EQ(s.discount, "2.00");
    EXPECT_EQ(s.total, "18.00");
    // The empty cart also prepares the last check: with no lines held, a cart wrongly accepted
    // below would show up as one line.
    state.customerDisplayEvent(Json{{"orders", Json::array()}});
    EXPECT_EQ(state.sums().subTotal, "0.00");
    EXPECT_EQ(state.sums().tax, "0.00");
    state.customerDisplayEvent(Json{{"orders", Json::array({line})}, {"discount", "lots"}});
    EXPECT_TRUE(state.lines().empty()) << "a discount that is no number drops the cart";
}

TEST_F(DisplayTest, TheAccountIsLearntFromTheFirstLineAndKept) {
    int changes = 0;
    QObject::connect(&images, &customerdisplay::Customer::changed, [&]() { ++changes; });
    state.customerDisplayEvent(Json{{"orders", Json::array({displayLine("Tea", 1, 3)})}});
    EXPECT_EQ(state.accountId(), "7");
    EXPECT_EQ(box->get(customerdisplay::box::kAccount), "7");
    // The marker text makes a second write visible: if the next cart stored the account again, "7"
    // would replace it.
    box->set(customerdisplay::box::kAccount, "changed elsewhere");
    state.customerDisplayEvent(Json{{"orders", Json::array({displayLine("Scone", 1, 3)})}});
    EXPECT_EQ(box->get(customerdisplay::box::kAccount), "changed elsewhere") << "the same account is not written again";
}

// A tap less than 300 ms after the one before continues the series, and one at 300 ms or more
// starts a new one. The taps at 1000, 200 and 299 hide the logo on the third, and the quick fourth
// brings it back. The tap at 300 counts as a first again, so the logo goes only with the tap at
// 50, the third of the new series.
TEST_F(DisplayTest, TheThirdQuickTapFlipsTheLogoAndAPauseStartsAgain) {
    struct Tap {
        int afterMs;
        bool visible;
    };
    for (const Tap& t : std::vector<Tap>{{1000, true}, {200, true}, {299, false}, {100, true}, {300, true}, {100, true}, {50, false}}) {
        // The clock moves only here, so each gap is exact and 299 can be told from 300 without
        // real waiting.
        clock.advance(t.afterMs);
        state.logoTap();
        EXPECT_EQ(state.logoVisible(), t.visible) << "tap " << t.afterMs << " ms after the one before";
    }
}

// Calling settle again on the same box stands for a restart of the display.
TEST(DisplayIdTest, TheIdIsALongRandomTokenKeptAcrossStartsAndReplacedByTheHosts) {
    auto box = Pref::inMemory();
    const std::string first = customerdisplay::DisplayId::settle(*box, std::nullopt);
    // A generated id is 32 lower-case hexadecimal digits.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(customerdisplay::DisplayId::settle(*box, std::nullopt), first);
    EXPECT_NE(customerdisplay::DisplayId::generate(), customerdisplay::DisplayId::generate());
    // An id given by the host is taken as it is, without the form of a generated one, and is
    // stored over the id the box already held.
    EXPECT_EQ(customerdisplay::DisplayId::settle(*box, std::string("hostgiven")), "hostgiven");
    EXPECT_EQ(box->get(customerdisplay::box::kId), "hostgiven");
}

}  // namespace
