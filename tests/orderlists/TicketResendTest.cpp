/*
 * Checks that resending a stored ticket relays one frame for each record that belongs to it, with
 * the ticket last. The records are stored first, the frames this causes are cleared, and the
 * relay's events are then compared in order.
 */
#include "OrderListsFixture.h"
#include "orderlists/TicketResend.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class Resend : public OrderListsTest {};

TEST_F(Resend, OneFramePerRecord) {
    CustomerObject c;
    c.customerId = "c-1";
    c.name = "Ada";
    ASSERT_TRUE(db().putLocal(c).ok());
    auto made = create(ticket({line(1, 1, 4.5, {modifier(11, "Oat milk", 0.5)}), line(2, 1, 3.0)}));
    ASSERT_TRUE(made.ok());
    auto t = *data->tickets().getTicketById(*made);
    t.customerId = "c-1";
    ASSERT_TRUE(db().putLocal(t).ok());
    PaymentRecordObject p;
    p.recordId = "PR-1";
    p.ticketId = *made;
    p.name = "Cash";
    p.amount = 8.0;
    ASSERT_TRUE(db().putLocal(p).ok());
    spin(100);  // the creation's own relays
    relay.frames.clear();

    // One customer, one payment record, two orders, one modifier and the ticket.
    EXPECT_EQ(resendTicket(*data, t), 6);
    // The ticket's frame is the last one, so once it has arrived the five before it have too.
    ASSERT_TRUE(waitUntil([&] { return relay.count("TICKET") == 1; }, 2000));
    EXPECT_EQ(relay.events(), (std::vector<std::string>{"CUSTOMER", "PAYMENT_RECORD", "ORDER", "ORDER_MODIFIER", "ORDER", "TICKET"}));
    EXPECT_EQ(relay.frames[1].data.value("record_id", ""), "PR-1");

    // In training mode only the customer goes.
    relay.frames.clear();
    pref->set(key::TRAINING_MODE, true);
    resendTicket(*data, t);
    spin(100);
    EXPECT_EQ(relay.events(), (std::vector<std::string>{"CUSTOMER"}));
}

}  // namespace
