/*
 * Drives the payment screen through its discount, gratuity, surcharge, pay-later and line-option
 * actions, with scripted dialog answers playing the staff. A test sends a ticket to the store,
 * opens the screen on it, sets the host's answers by route name and waits for the action to
 * finish. An answer has to be in place before its action runs, because the action asks for it on
 * the way. Results are read back mainly from the stored ticket, lines, customer and payment
 * records, so a change that reached only the screen fails. The PIN gate says yes from SetUp on,
 * until a test answers it otherwise.
 */
#include "PaymentScreenFixture.h"

#include "core/Money.h"
#include "data/DataSettings.h"
#include "payments/PaymentsSettings.h"
#include "shared/AdjustmentDialogs.h"
#include "venue/CustomerObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class PaymentAdjustmentTest : public PaymentScreenTest {
protected:
    void SetUp() override {
        PaymentScreenTest::SetUp();
        host.answers[kLockRoute] = answerWith(Json(true));
    }
    // The percent travels as text, so bad input such as "abc" can be sent too. A type is added to
    // the meta data only when given: ("10", "category", {category: [9]}) yields meta_data
    // {category: [9], type: "category"}, while a plain ticket discount carries an empty object.
    static Json discountAnswer(const std::string& percent, const std::string& type = "", Json meta = Json::object()) {
        if (!type.empty()) meta["type"] = type;
        return Json{{"discount", percent}, {"discountReason", "regular"}, {"meta_data", meta}};
    }
    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on with the failure
    // recorded.
    void addCustomer(const std::string& id, double credit) {
        CustomerObject c;
        c.customerId = id;
        c.name = "Aroha";
        c.credit = credit;
        ASSERT_TRUE(db().put(c).ok());
    }
    // Dereferences the lookup unchecked, so the customer must have been added before.
    double creditOf(const std::string& id) { return data->customers().getCustomerById(id)->credit; }
};

// The rows share one ticket and run in order: the first stores 10, the next three are refused and
// must leave that 10 alone, and 100, which is still accepted, replaces it. Moving a row changes
// what the rows after it should expect.
TEST_F(PaymentAdjustmentTest, TicketDiscountsStayBetweenNothingAndTheWhole) {
    struct Case {
        const char* percent;
        double stored;  // the ticket's discount afterwards
        const char* notice;
    };
    const std::string id = sendTicket({line(1, 2, 10)});
    for (const auto& c : std::vector<Case>{{"10", 10, nullptr},
                                           {"120", 10, "Discount can't be greater than order value"},
                                           {"-5", 10, "Invalid Discount"},
                                           {"abc", 10, "Invalid Discount"},
                                           {"100", 100, nullptr}}) {
        auto st = open(id);
        // "-5" and "abc" expect the same notice, so what was recorded for one row must not satisfy
        // the next.
        host.forms.clear();
        host.answers[dialogkind::kDiscount] = answerWith(discountAnswer(c.percent));
        QCoro::waitFor(st->runAction("discount"));
        EXPECT_DOUBLE_EQ(stored(id).discount, c.stored) << c.percent;
        EXPECT_DOUBLE_EQ(st->discountPercent(), c.stored) << c.percent;
        if (c.notice) EXPECT_TRUE(host.saw(c.notice)) << c.percent;
        else EXPECT_EQ(stored(id).discountReason, "regular");
        st->dispose();
    }
}

TEST_F(PaymentAdjustmentTest, ACategoryOrProductDiscountChangesOnlyTheLinesItNames) {
    // Only product 3 joins category 9, so a discount on that category has to pass over the line of
    // product 1.
    ProductObject juice = db().get<ProductObject>(3).value();
    juice.categoryId = 9;
    ASSERT_TRUE(db().putLocal(juice).ok());
    const std::string id = sendTicket({line(1, 1, 10), line(3, 1, 4)});
    auto st = open(id);
    host.answers[dialogkind::kDiscount] = answerWith(discountAnswer("10", "category", Json{{"category", Json::array({9})}}));
    QCoro::waitFor(st->discountClicked());
    // Keyed by product, so the order of the stored lines does not matter; a line without a
    // discount reads as 0. Two lines of one product would collapse into one entry.
    auto percents = [&]() {
        std::map<int64_t, double> out;
        for (const auto& l : data->tickets().getTickets(id)) out[l.menu.id] = l.rateOfDiscount.value_or(0);
        return out;
    };
    EXPECT_EQ(percents(), (std::map<int64_t, double>{{1, 0}, {3, 10}}));
    EXPECT_DOUBLE_EQ(stored(id).discount, 0) << "the ticket's own discount stays";
    EXPECT_EQ(stored(id).discountReason, "regular");
    // The 10 % comes off the 4.00 line alone: 10.00 + 3.60 = 13.60.
    EXPECT_EQ(toCents(st->subTotal()), 10'00 + 3'60);

    // This one names product 1, whose line is still at 0, so a percent that got through would show
    // there; product 3 keeps its earlier 10.
    host.answers[dialogkind::kDiscount] = answerWith(discountAnswer("150", "product", Json{{"products", Json::array({1})}}));
    QCoro::waitFor(st->discountClicked());
    EXPECT_EQ(percents(), (std::map<int64_t, double>{{1, 0}, {3, 10}})) << "above 100 % nothing changes";
}

TEST_F(PaymentAdjustmentTest, GratuityAndSurchargeAskTheirPermission) {
    const std::string id = sendTicket({line(1, 1, 20)});
    auto st = open(id);
    host.answers[dialogkind::kGratuity] = answerWith(Json{{"gratuity", "10"}, {"note", ""}});
    host.answers[dialogkind::kSurcharge] = answerWith(Json(2.5));
    // Both dialogs already have valid answers, so it is the refused permission that keeps the two
    // values at zero.
    host.answers[kLockRoute] = answerWith(Json(false));
    QCoro::waitFor(st->runAction("gratuity"));
    QCoro::waitFor(st->runAction("surcharge"));
    EXPECT_DOUBLE_EQ(stored(id).gratuity, 0);
    EXPECT_DOUBLE_EQ(stored(id).surcharge, 0);
    host.answers[kLockRoute] = answerWith(Json(true));
    QCoro::waitFor(st->runAction("gratuity"));
    QCoro::waitFor(st->runAction("surcharge"));
    EXPECT_DOUBLE_EQ(stored(id).gratuity, 10);
    EXPECT_DOUBLE_EQ(stored(id).surcharge, 2.5);
    // Both are percentages of the 20.00 line: 2.00 of gratuity and 0.50 of surcharge.
    EXPECT_EQ(st->dueText(), "$22.50");
}

TEST_F(PaymentAdjustmentTest, PayLaterSpendsTheCustomersCreditFirst) {
    struct Case {
        const char* name;
        double credit;
        const char* status;
        double paid;
        double creditAfter;
    };
    // With 50.00 due, a credit of 30 is used up and 20.00 stays owed, so the ticket is LATER; a
    // credit of 80 covers it, so the ticket is PAID and 30 stays with the customer.
    for (const auto& c : std::vector<Case>{
             {"credit below the due", 30, "LATER", 30, 0}, {"credit above the due", 80, "PAID", 50, 30}, {"no credit", 0, "LATER", 0, 0}}) {
        // A customer for each row, so no credit carries over from the row before.
        const std::string customer = std::string("cu-") + c.name;
        addCustomer(customer, c.credit);
        const std::string id = sendTicket({line(1, 1, 50)});
        ASSERT_TRUE(data->updates().updateTicketCustomer(customer, id).ok());
        auto st = open(id);
        host.answers["payLaterDialog"] = answerWith(Json(true));
        // The check on alerts[0] below must see this row's alert, not an earlier one.
        printing.alerts.clear();
        QCoro::waitFor(st->runAction("account"));
        EXPECT_EQ(stored(id).ticketStatus, c.status) << c.name;
        EXPECT_DOUBLE_EQ(stored(id).paid, c.paid) << c.name;
        EXPECT_DOUBLE_EQ(creditOf(customer), c.creditAfter) << c.name;
        EXPECT_EQ(stored(id).customerId, customer);
        ASSERT_FALSE(printing.alerts.empty());
        EXPECT_EQ(printing.alerts[0].title, "Balance To Pay") << "owed, not change to give";
        const auto records = data->payments().getPaymentRecordByTicket(id);
        // The credit spent is booked as a single payment record; when none was spent there must be
        // no record at all, rather than one of zero.
        if (c.paid > 0) {
            ASSERT_EQ(records.size(), 1u) << c.name;
            EXPECT_EQ(records[0].name, "Customer");
            EXPECT_DOUBLE_EQ(records[0].amount, c.paid);
            EXPECT_EQ(records[0].credit, 0);
        } else {
            EXPECT_TRUE(records.empty()) << c.name;
        }
        EXPECT_FALSE(st->shown()) << "the screen is left";
    }
}

TEST_F(PaymentAdjustmentTest, PayLaterNeedsACustomerAndThePermission) {
    const std::string id = sendTicket({line(1, 1, 50)});
    auto st = open(id);
    QCoro::waitFor(st->payLaterClicked());
    EXPECT_TRUE(host.saw("Choose customer first"));
    EXPECT_EQ(stored(id).ticketStatus, "UNPAID");
    addCustomer("cu-1", 0);
    ASSERT_TRUE(data->updates().updateTicketCustomer(std::string("cu-1"), id).ok());
    // Opened again once the ticket has its customer; the dialog now agrees, which leaves the PIN
    // as the step that refuses.
    auto again = open(id);
    host.answers[kLockRoute] = answerWith(Json(false));
    host.answers["payLaterDialog"] = answerWith(Json(true));
    QCoro::waitFor(again->payLaterClicked());
    EXPECT_EQ(stored(id).ticketStatus, "UNPAID") << "refused at the PIN";
}

TEST_F(PaymentAdjustmentTest, LineOptionsDiscountVoidAndPrice) {
    const std::string id = sendTicket({line(1, 2, 5), line(2, 1, 3)});
    auto st = open(id);
    ScriptedPrompts prompts;
    st->setPrompts(&prompts);
    // Picks the line by its price of 5, so the test does not depend on the order in which the
    // screen lists the two lines.
    const std::string five = st->orderList()[0].tempRate == 5 ? *st->orderList()[0].id : *st->orderList()[1].id;
    // Reads the stored line afresh on each call. An unknown id gives a blank OrderModel, whose
    // fields would then be compared as if they were the line's.
    auto lineOf = [&](const std::string& orderId) {
        for (const auto& l : data->tickets().getTickets(id))
            if (l.id == orderId) return l;
        return OrderModel{};
    };

    // The number answered picks the option: 1 is the discount, 2 the void and 3 the price change.
    host.answers["MoreOptions"] = answerWith(Json(1));
    host.answers[dialogkind::kDiscount] = answerWith(discountAnswer("20"));
    QCoro::waitFor(st->moreOptionsLong(five));
    EXPECT_DOUBLE_EQ(lineOf(five).rateOfDiscount.value_or(0), 20);
    host.answers[dialogkind::kDiscount] = answerWith(discountAnswer("101"));
    QCoro::waitFor(st->moreOptionsLong(five));
    EXPECT_TRUE(host.saw("Invalid Discount"));
    EXPECT_DOUBLE_EQ(lineOf(five).rateOfDiscount.value_or(0), 20);

    host.answers["MoreOptions"] = answerWith(Json(3));
    prompts.cash = "4.5";
    QCoro::waitFor(st->moreOptionsLong(five));
    EXPECT_DOUBLE_EQ(lineOf(five).tempRate, 4.5);
    // The prompt offers the line's price before its 20 % discount.
    EXPECT_EQ(prompts.asked.back(), "Change Price:5.00");

    // A part-paid ticket's lines are not voided unless the venue allows it, and then only with a reason.
    tender(*st, "1", "Cash");
    QCoro::waitFor(st->loadData());
    host.answers["MoreOptions"] = answerWith(Json(2));
    host.answers["VoidReasonDialog"] = answerWith(Json("Dropped"));
    // Cleared so that the count of lock routes covers this void attempt alone.
    host.shown.clear();
    QCoro::waitFor(st->moreOptionsLong(five));
    EXPECT_TRUE(host.saw("Sorry Paid Orders cant be void"));
    EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), std::string(kLockRoute)), 0) << "refused before the PIN";
    EXPECT_EQ(lineOf(five).voidItem, 0);
    // The same open screen takes the new setting, without a reload between the refused void and
    // the accepted one.
    pref->set(key::ALLOW_VOID_IN_PAID_TICKET, true);
    QCoro::waitFor(st->moreOptionsLong(five));
    EXPECT_EQ(lineOf(five).voidItem, 1);
    EXPECT_EQ(lineOf(five).voidReason, "Dropped");
}

}  // namespace
