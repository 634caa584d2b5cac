// The payment screen's web tenders: a Razorpay checkout paid books the ticket; one not seen paid is kept
// and booked, once, when the ticket's screen opens after the customer has paid it.
#include "PaymentScreenFixture.h"

#include "fakes/ManualTimers.h"
#include "payments/PaymentRoutes.h"
#include "payments/PaymentsSettings.h"
#include "payments/PinController.h"
#include "payments/RazorpayController.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// Stands in for the Razorpay order service. An order starts as "created" and changes only when a
// test writes to the status map, so a test decides when a checkout counts as paid.
class OrdersByStatus : public RazorpayOrders {
public:
    QCoro::Task<std::optional<Json>> razorpayInit(int64_t cents, std::string, std::string) override {
        // Ids count up from 1 for each test, so the first checkout is "order_1", the id the late
        // payment test marks as paid.
        const std::string id = "order_" + std::to_string(++made);
        status[id] = "created";
        amounts.push_back(cents);
        co_return Json{{"order_id", id}};
    }
    QCoro::Task<std::optional<Json>> checkPayment(std::string orderId) override {
        ++checks;
        auto it = status.find(orderId);
        // An id that was not made here gets no answer at all, which is different from an order
        // that is still unpaid.
        if (it == status.end()) co_return std::nullopt;
        co_return Json{{"id", orderId}, {"status", it->second}};
    }
    int made = 0, checks = 0;
    std::map<std::string, std::string> status;
    std::vector<int64_t> amounts;
};

class PaymentWebTenderTest : public PaymentScreenTest {
protected:
    void SetUp() override {
        PaymentScreenTest::SetUp();
        pref->set(key::RAZORPAY_KEY_ID, "rzp_test_key");
    }
    std::shared_ptr<PaymentScreenState> openWeb(const std::string& ticketId) {
        // The initialisers go by position and must follow the field order of Services. Every
        // screen a test opens shares the same pref, data and razorpay, so an order kept by one
        // screen can be found by the next.
        PaymentScreenState::Services s{*pref,    clock,    nav, dialogs, *gate, *data,    terminal,
                                       printing, printing, {},  nullptr, &pin,  &razorpay};
        auto st = PaymentScreenState::create(std::move(s), ticketId, false);
        QCoro::waitFor(st->loadData());
        return st;
    }
    // The timers and orders come before the controllers built from them, because members are
    // constructed in declaration order and destroyed in reverse.
    ManualTimers timers{clock};
    OrdersByStatus orders;
    PinController pin{{*pref, nav, dialogs, timers, nullptr}};
    RazorpayController razorpay{{*pref, clock, nav, dialogs, orders}};
};

}  // namespace

TEST_F(PaymentWebTenderTest, RazorpayPaidBooksTheTicket) {
    const std::string id = ticketOf4230();
    auto st = openWeb(id);
    // The web view's answer of true is what reports the payment: the order's own status stays
    // "created" throughout this test.
    host.answers[routes::kPaymentWebView.toStdString()] = answerWith(Json(true));
    tender(*st, "50", "Razorpay");
    EXPECT_EQ(orders.amounts, std::vector<int64_t>{4230}) << "what is due, no change from a web payment";
    EXPECT_EQ(stored(id).ticketStatus.value_or(""), "PAID");
    EXPECT_EQ(recordAmounts(id), std::vector<double>{42.30});
    EXPECT_EQ(data->payments().getPaymentRecordByTicket(id)[0].name, "Razorpay");
    EXPECT_TRUE(razorpay.keptOrders(id).empty()) << "booked: nothing left to look for";
}

TEST_F(PaymentWebTenderTest, ACheckoutPaidAfterItClosedIsBookedOnceWhenTheTicketOpens) {
    const std::string id = ticketOf4230();
    {
        auto st = openWeb(id);
        // False closes the checkout with no payment seen, while the order still reads "created".
        host.answers[routes::kPaymentWebView.toStdString()] = answerWith(Json(false));
        tender(*st, "42.30", "Razorpay");
        EXPECT_EQ(stored(id).ticketStatus.value_or(""), "UNPAID");
        EXPECT_TRUE(recordAmounts(id).empty());
        ASSERT_EQ(razorpay.keptOrders(id).size(), 1u);
        st->dispose();
    }
    // Still not paid: the screen opens as it was, and the order stays kept.
    {
        auto st = openWeb(id);
        // That nothing gets booked cannot be waited for as a condition, so the event loop is given
        // a moment in which a wrong booking would show.
        spin(20);
        EXPECT_TRUE(recordAmounts(id).empty());
        EXPECT_EQ(razorpay.keptOrders(id).size(), 1u);
        st->dispose();
    }
    orders.status["order_1"] = "paid";
    auto st = openWeb(id);
    // The late booking may land after loadData has returned, so it is waited for before the exact
    // amounts are compared.
    ASSERT_TRUE(waitUntil([&] { return !recordAmounts(id).empty(); }));
    EXPECT_EQ(recordAmounts(id), std::vector<double>{42.30});
    EXPECT_EQ(stored(id).ticketStatus.value_or(""), "PAID");
    EXPECT_TRUE(razorpay.keptOrders(id).empty());
    EXPECT_TRUE(waitUntil(
        [&] { return host.saw("A Razorpay payment made after its checkout had closed was found and is now recorded on this ticket."); }));
    st->dispose();
    // A second booking of the same order is refused by its reference, should it be kept again.
    EXPECT_TRUE(PaymentScreenState::bookLateRazorpay(*data, KeptRazorpayOrder{id, "order_1", 4230, 0}).ok());
    // The repeated booking also reports ok, so only the record count shows that nothing was added.
    EXPECT_EQ(recordAmounts(id).size(), 1u);
}

TEST_F(PaymentWebTenderTest, PayItNowWithoutAMerchantBooksNothing) {
    pref->set(key::PIN_MERCHANT, "");
    const std::string id = ticketOf4230();
    auto st = openWeb(id);
    tender(*st, "42.30", "CRYPTO");
    EXPECT_TRUE(host.saw("Please Add Pay It Now Merchat Key to Proceed"));
    EXPECT_TRUE(recordAmounts(id).empty());
    EXPECT_EQ(stored(id).ticketStatus.value_or(""), "UNPAID");
}

// The QR code closed by the operator books nothing; the code asked for what is due, not what was typed.
TEST_F(PaymentWebTenderTest, PayItNowClosedBooksNothing) {
    pref->set(key::PIN_MERCHANT, "merchant-7");
    const std::string id = ticketOf4230();
    auto st = openWeb(id);
    tender(*st, "50", "CRYPTO");
    size_t shown = 0;
    for (size_t i = 0; i < host.shown.size(); ++i)
        if (host.shown[i] == routes::kPayItNowQr.toStdString()) {
            // Counted so that the amount check cannot pass merely because no QR screen was shown.
            ++shown;
            // The shown and args lists run in step, so index i pairs a route with its arguments.
            // The text is itself JSON, with the amount as a string without its trailing zero:
            // 42.30 due gives "42.3", though 50 was typed.
            EXPECT_EQ(Json::parse(host.args[i]["text"].get<std::string>())["amount"], "42.3");
        }
    EXPECT_EQ(shown, 1u);
    EXPECT_TRUE(recordAmounts(id).empty());
    EXPECT_EQ(stored(id).ticketStatus.value_or(""), "UNPAID");
    // Closing the code must also end the tender, not just leave the ticket unpaid.
    EXPECT_FALSE(st->tendering());
}
