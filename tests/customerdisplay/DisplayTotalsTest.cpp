// The sums on the display are the payment screen's, for a ticket with a voided line, modifiers on a line
// of several units, a line discount, and a discount and a surcharge on the ticket: the order session sends
// its figures with the cart and the display shows them as they came.
#include "customerdisplay/Customer.h"
#include "customerdisplay/ProductScreenCustomerState.h"
#include "order/OrderDisplay.h"
#include "order/OrderSettings.h"
#include "order/OrderFixture.h"
#include "payments/PaymentAmounts.h"
#include "payments/PaymentScreenFixture.h"
#include "shared/CustomerDisplaySender.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class DisplayTotalsTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        pref->set(key::CUS_DIS_ID, "display-1");
        pref->set(key::CUSTOMER_DISPLAY, true);
        // The channel hands the message straight to the display, as its links do.
        sender.setCloud([this](const std::string&, const Json& m) {
            state.customerDisplayEvent(m);
            return true;
        });
    }
    std::unique_ptr<Pref> box = Pref::inMemory();
    customerdisplay::Customer images;
    customerdisplay::ProductScreenCustomerState state{*box, clock, images};
    CustomerDisplaySender sender{*pref};
    OrderDisplay orderDisplay{sender};
    ScriptedTerminal terminal{*pref};
    RecordingBillPrinting billing;
};

TEST_F(DisplayTotalsTest, TheDisplayShowsThePaymentScreensFigures) {
    OrderModel coffee = line(1, 3, 4.5, {modifier(11, "Oat milk", 0.8, 2), modifier(12, "Extra shot", 1.2)});
    OrderModel juice = line(3, 2, 3.5);
    juice.rateOfDiscount = 10;
    const std::string ticketId = storedTicket({coffee, juice, line(2, 1, 3.0, {modifier(13, "Butter", 0.5)})});
    for (OrderObject o : linesOf(ticketId)) {
        if (o.productId != 2) continue;
        o.voidItem = 1;
        o.voidReason = "Dropped";
        ASSERT_TRUE(data->updates().updateOrder(o).ok());
    }
    ASSERT_TRUE(data->updates().adjustTicket(ticketId, {7.5, std::string("Staff"), 0, 12.5}).ok());

    session = std::make_unique<OrderSession>(OrderServices{*pref, clock, *data, dialogs, *gate, print, cards, orderDisplay, shell},
                                             existing(ticketId));
    session->start();
    ASSERT_TRUE(waitUntil([&] { return session->loaded(); }));
    ASSERT_EQ(state.lines().size(), 3u);
    int voided = 0;
    for (const auto& l : state.lines()) voided += l.voided() ? 1 : 0;
    ASSERT_EQ(voided, 1);

    PaymentScreenState::Services ps{*pref, clock, nav, dialogs, *gate, *data, terminal, billing, billing, {}};
    auto payment = PaymentScreenState::create(std::move(ps), ticketId, false);
    QCoro::waitFor(payment->loadData());
    const PaymentFigures f = payment->figures();

    const auto shown = state.sums();
    EXPECT_TRUE(shown.fromTerminal);
    EXPECT_EQ(shown.subTotal, amountText(f.subTotal));
    EXPECT_EQ(shown.discount, amountText(f.discountAmount()));
    EXPECT_EQ(shown.surcharge, amountText(f.surchargeAmount()));
    EXPECT_EQ(shown.tax, amountText(f.tax()));
    EXPECT_EQ(shown.total, amountText(f.total()));
    EXPECT_EQ(shown.due, amountText(f.due()));
    EXPECT_NE(shown.total, shown.subTotal) << "the ticket's percentages are in the total";
}

// The display's cart follows the payment screen: a discount given there shows on the display at once,
// with the figures the till charges.
class DisplayCart : public RecordingBillPrinting {
public:
    explicit DisplayCart(CustomerDisplaySender& sender) : sender_(sender) {}
    void customerCart(const Json& orders, const DisplayTotals& totals) override { sender_.fireCustomerDisplay(orders, totals); }

private:
    CustomerDisplaySender& sender_;
};

TEST_F(DisplayTotalsTest, ADiscountOnThePaymentScreenReachesTheDisplay) {
    const std::string ticketId = storedTicket({line(1, 1, 20.30)});
    DisplayCart cart(sender);
    PaymentScreenState::Services ps{*pref, clock, nav, dialogs, *gate, *data, terminal, cart, cart, {}};
    auto payment = PaymentScreenState::create(std::move(ps), ticketId, false);
    QCoro::waitFor(payment->loadData());
    ASSERT_EQ(state.sums().total, "20.30");
    ASSERT_TRUE(data->updates().adjustTicket(ticketId, {10, std::string("Staff"), 0, 0}).ok());
    QCoro::waitFor(payment->loadData());
    const PaymentFigures f = payment->figures();
    EXPECT_EQ(amountText(f.total()), "18.27");
    EXPECT_EQ(state.sums().total, "18.27") << "the display shows what the till charges";
    EXPECT_EQ(state.sums().discount, "2.03");
    EXPECT_EQ(state.sums().due, amountText(f.due()));
}

}  // namespace
