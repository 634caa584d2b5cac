/*
 * Checks the money rules of an order, from line sums, rounding and tag prices to weekday
 * surcharges and promotion hints, and also the bytes that end a printout. Functions that need
 * stored data get a FakeData whose lists the test fills itself, so an expected value can be worked
 * out from the lines above the call. Tests on PrefFixture run with in-memory preferences that are
 * removed afterwards. Several tests are tables of cases run through one loop.
 */
#include <gtest/gtest.h>

#include "shared/OrderAmounts.h"
#include "base/BaseSettings.h"
#include "data/DataSettings.h"
#include "app/UiUtil.h"
#include "core/Clock.h"

using namespace vorn;

namespace {

// Answers from plain lists that a test fills. getTickets() returns the same lines whatever the id,
// but notes the id in `asked` so that a test can check which ticket was looked up.
struct FakeData : AmountData {
    std::vector<AmountLine> getTickets(const std::string& id) override {
        asked.push_back(id);
        return lines;
    }
    std::optional<ProductPriceTagObject> getProductPriceTagByTagIdSingle(int64_t tag, int64_t product) override {
        // Both the tag and the product must match, and the first such row wins.
        for (const auto& r : tagPrices)
            if (r.pricetagsId == tag && r.productId == product) return r;
        return std::nullopt;
    }
    std::vector<SurchargeRule> getSurcharges() override { return surcharges; }
    std::vector<CustomerPromotion> getAllLiveCustomerPromotions() override { return promotions; }

    std::vector<AmountLine> lines;
    std::vector<std::string> asked;
    std::vector<ProductPriceTagObject> tagPrices;
    std::vector<SurchargeRule> surcharges;
    std::vector<CustomerPromotion> promotions;
};

// An unset discount means none, and `voided` of 1 marks the line as voided.
AmountLine line(double rate, double count, std::optional<double> discount = {}, int64_t voided = 0) {
    AmountLine l;
    l.productName = "Flat white";
    l.tempRate = rate;
    l.count = count;
    l.rateOfDiscount = discount;
    l.voidItem = voided;
    return l;
}

// Pref is reached as a global, so it is replaced before each test and taken away after it;
// otherwise one test's settings would carry over into the next.
struct PrefFixture : ::testing::Test {
    void SetUp() override { Pref::install(Pref::inMemory()); }
    void TearDown() override {
        Pref::install(nullptr);
        Clock::install(nullptr);
    }
};

}  // namespace

TEST(OrderAmountsTest, TicketPriceOnTheWorkedLine) {
    AmountLine l = line(10, 3, 15);
    l.notePrice = 1;
    l.modifiers = {{0.5, 2}};
    const TicketAmounts ticket{"T1", 10, 0, 5};
    // The unit price of 10 less 15% is 8.50, times 3 is 25.50. The note price of 1 and the
    // modifiers, 0.5 * 2, are added once for the line, which gives 27.50. With true as the last
    // argument the ticket's own adjustments are left out.
    EXPECT_DOUBLE_EQ(ticketPrice(ticket, {l}, true), 27.5);
    // The ticket's 10 and 5 percent are both taken of 27.50 and not one on top of the other: 27.50
    // * 1.15 = 31.625.
    EXPECT_DOUBLE_EQ(ticketPrice(ticket, {l}), 31.625);

    // Without lines the data service rebuilds them.
    FakeData data;
    data.lines = {l};
    EXPECT_DOUBLE_EQ(ticketPrice(ticket, data), 31.625);
    EXPECT_EQ(data.asked, std::vector<std::string>{"T1"});
}

TEST(OrderAmountsTest, LineSumsAndRounding) {
    struct Case {
        const char* what;
        std::vector<AmountLine> first, second;
        double ticket;      // ticketPrice of `first`, no adjustments
        std::string total;  // getTotalSum(first, second)
    };
    // 9.99 less 12.5% is 8.74125 and is rounded to 8.74 before the multiplication by 3, so the
    // ticket is 26.22 and not 26.22375. In the last case the voided 6 is skipped and 4 + 2 * 2.5
    // makes 9.00.
    const std::vector<Case> cases = {
        {"empty", {}, {}, 0, "0.00"},
        {"1.005 after discount rounds down", {line(1.005, 1)}, {}, 1.0, "1.00"},
        {"discounted unit rounded per line", {line(9.99, 3, 12.5)}, {}, 8.74 * 3, "26.22"},
        {"voided lines count in both of the first list", {line(4, 1), line(6, 1, {}, 1)}, {}, 10, "10.00"},
        {"voided lines of the second list are skipped", {line(4, 1)}, {line(6, 1, {}, 1), line(2.5, 2)}, 4, "9.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(ticketPrice(TicketAmounts{}, c.first, true), c.ticket);
        EXPECT_EQ(getTotalSum(c.first, c.second), c.total);
    }
    // The double nearest to 1.005 lies slightly below it, so it rounds down to 1.00.
    EXPECT_DOUBLE_EQ(roundTwoDecimals(1.005), 1.0);
    EXPECT_DOUBLE_EQ(roundTwoDecimals(-2.345), -2.35);
}

TEST(OrderAmountsTest, CashRounding) {
    struct Case {
        double amount;
        const char* type;
        const char* shown;
    };
    // Cash goes to the nearest ten cents, judged by the stored double: 12.35 is held slightly
    // below its written value and drops to 12.30, while 12.25 is an exact half and rises to 12.30.
    // The type must match "Cash" exactly; "cash" is only shown with two decimals.
    const std::vector<Case> cases = {
        {12.35, "Cash", "12.30"}, {12.25, "Cash", "12.30"}, {0.05, "Cash", "0.10"},   {99.95, "Cash", "100.00"},
        {12.34, "Cash", "12.30"}, {12.36, "Cash", "12.40"}, {12.35, "cash", "12.35"}, {12.35, "EFTPOS", "12.35"},
    };
    for (const auto& c : cases) EXPECT_EQ(UiUtil::currencyRound(c.amount, c.type), c.shown) << c.amount << " " << c.type;
}

TEST(OrderAmountsTest, PriceUnderATag) {
    ProductObject p;
    p.id = 7;
    p.salePrice = 4.5;
    FakeData data;
    // For product 7, tag 2 has a price of 5.25 and tag 3 a price of 0. Tag 9 has no row, so like a
    // missing tag it ends at the sale price of 4.5.
    data.tagPrices = {ProductPriceTagObject{1, 0, 7, 2, 5.25}, ProductPriceTagObject{2, 0, 7, 3, 0}};
    EXPECT_DOUBLE_EQ(getProductPriceByPriceTag(std::nullopt, p, data), 4.5);
    EXPECT_DOUBLE_EQ(getProductPriceByPriceTag(2, p, data), 5.25);
    EXPECT_DOUBLE_EQ(getProductPriceByPriceTag(3, p, data), 4.5);  // a price of 0 falls back
    EXPECT_DOUBLE_EQ(getProductPriceByPriceTag(9, p, data), 4.5);
}

TEST_F(PrefFixture, SurchargeByWeekday) {
    FakeData data;
    EXPECT_DOUBLE_EQ(getSurcharge(data, SystemClock()), 0);
    // Days count from 1 for Monday. Wednesday is in both "1,2,3" and "3,4", and the earlier rule
    // gives 10. The rule without days matches no day, or Sunday would not be 0.
    data.surcharges = {{5, std::nullopt}, {10, "1,2,3"}, {20, "3,4"}, {30, "x,6"}};
    auto clock = std::make_shared<FakeClock>();
    struct Case {
        QDate day;
        double pct;
    };
    const std::vector<Case> cases = {
        {QDate(2024, 3, 6), 10},  // Wednesday: the first match wins
        {QDate(2024, 3, 7), 20},  // Thursday
        {QDate(2024, 3, 9), 30},  // Saturday: a piece that is no number matches nothing
        {QDate(2024, 3, 10), 0},  // Sunday
    };
    for (const auto& c : cases) {
        // Noon in the clock's own time zone keeps the weekday the one named in the table.
        clock->set(QDateTime(c.day, QTime(12, 0), clock->timeZone()).toMSecsSinceEpoch());
        EXPECT_DOUBLE_EQ(getSurcharge(data, *clock), c.pct) << c.day.toString().toStdString();
    }
}

TEST(OrderAmountsTest, PromotionHints) {
    FakeData data;
    data.promotions = {{1, "Coffee Card", "11,12", 5, "90"}, {2, "Muffin Deal", "20", 2, "91,92"}};
    struct Case {
        const char* what;
        Json cart;
        bool check;
        PromoBenefit expected;
    };
    // The cart maps product ids to quantities, which are added up over a promotion's products: 2 +
    // 1 of the 5 needed leaves " 2 more Coffee Card ". A promotion with none of its products in
    // the cart is passed over, and the next one is tried. The spaces inside the texts are part of
    // the result.
    const std::vector<Case> cases = {
        {"needs two more", Json{{"11", 2}, {"12", 1}}, false, std::string(" 2 more Coffee Card ")},
        {"enough", Json{{"11", 5}}, false, std::string("Eligibility for  Coffee Card ")},
        {"enough, asked for the map", Json{{"12", 6}}, true,
         Json{{"eligibleProducts", {"11", "12"}}, {"eligibleCount", 5}, {"promo_id", 1}, {"eligibleProducts_result", {"90"}}}},
        {"later promotion", Json{{"30", 1}, {"20", 1}}, false, std::string(" 1 more Muffin Deal ")},
        {"no promotion applies", Json{{"30", 1}}, false, std::monostate{}},
        {"quantity is no number", Json{{"11", "two"}}, false, std::monostate{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(remainingCustomerPromoBenifit(c.cart, data, c.check), c.expected);
    }
    // Product 40 is in the cart, but without a required count there is nothing to measure against,
    // so no hint comes back.
    data.promotions.push_back({3, "Broken", "40", std::nullopt, ""});
    EXPECT_EQ(remainingCustomerPromoBenifit(Json{{"40", 1}}, data), PromoBenefit{});
    EXPECT_TRUE(productEligibilityCheckToAddForCustomerPurchase(12, data));
    // Ids are compared whole: 1 is not eligible although the digit occurs in "11" and "12".
    EXPECT_FALSE(productEligibilityCheckToAddForCustomerPurchase(1, data));
}

TEST_F(PrefFixture, PrintoutEndAndSwitches) {
    // Fixed bytes make it visible in the expected lists where the feed and the cut end up.
    struct Gen : ReceiptCommands {
        std::vector<uint8_t> feed(int n) override { return {27, 100, static_cast<uint8_t>(n)}; }
        std::vector<uint8_t> cut() override { return {29, 86, 0}; }
    } gen;
    struct Case {
        const char* setting;
        std::vector<uint8_t> bytes;
    };
    // The feed of 2 comes first in all three cases. An empty setting adds the printer's own cut,
    // "1" adds a fixed pair of bytes instead, and other text is sent as its character codes, "AB"
    // as 65 and 66.
    const std::vector<Case> cases = {
        {"", {27, 100, 2, 29, 86, 0}},
        {"1", {27, 100, 2, 27, 109}},
        {"AB", {27, 100, 2, 65, 66}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Pref::instance().set(key::PAPER_CUT_COMMAND, c.setting));
        EXPECT_EQ(cutCommand(gen, Pref::instance()), c.bytes) << c.setting;
    }
    // Read before anything is stored, so these two checks fix the defaults: true and a capital
    // "X".
    EXPECT_TRUE(useDeletedOrHiddenProductInCombo(Pref::instance()));
    EXPECT_EQ(itemMultiplierCharachter(Pref::instance()), "X");
    ASSERT_TRUE(Pref::instance().set(key::use_delete_combo_items, false));
    ASSERT_TRUE(Pref::instance().set(key::ITEM_COUNT_CHARACHTER, "x"));
    EXPECT_FALSE(useDeletedOrHiddenProductInCombo(Pref::instance()));
    EXPECT_EQ(itemMultiplierCharachter(Pref::instance()), "x");
}
