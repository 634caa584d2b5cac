/*
 * Checks voiding, restoring and refunding tickets, and the wiping of practice data, by calling the
 * services and reading the stored rows back. The tests start from one ticket worth 2 × 4.5 + 3 +
 * 3.5 = 15.5, whose rows are marked as uploaded so that a change shows as a cleared flag, a new
 * stamp or an outgoing frame. The helpers ask for the rows again at each call, so a copy taken
 * before a change does not show it. Spinning lets pending frames go out before they are counted.
 */
#include "support/PlantedTicket.h"
#include <set>
#include <cmath>

#include "DataFixture.h"

#include "core/Money.h"
#include "sales/OrderModifierObject.h"
#include "sales/PaymentRecordObject.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// A ticket of three lines: two flat whites, a croissant, an orange juice; uploaded, as after a sync.
class VoidsTest : public DataTest {
protected:
    // The base SetUp comes first, since the rest already works with the fixture's settings and
    // data. Frames and reloads are reset only after the spin, so that what creating the ticket
    // sent does not count in the tests.
    void SetUp() override {
        DataTest::SetUp();
        pref->set(key::STAFF_ID, "3");
        auto made = create(ticket({line(1, 2, 4.5), line(2, 1, 3), line(3, 1, 3.5)}));
        ASSERT_TRUE(made.ok());
        id = *made;
        markUploaded(id);
        test::spin(60);
        relay.frames.clear();
        tables.reloads = 0;
        clock.advance(5000);
    }
    // Gives the ticket and its lines isSync 1 and one shared, fixed stamp, so that a later write
    // is recognised by its own stamp. kotPrint starts at 1 because the void test looks for it
    // falling back to 0.
    void markUploaded(const std::string& ticketId) {
        TicketsObject t = *data->tickets().getTicketById(ticketId);
        t.isSync = 1;
        t.transId = "uploaded";
        ASSERT_TRUE(plantTicket(*data, t).ok());
        for (auto o : linesOf(ticketId)) {
            o.isSync = 1;
            o.transId = "uploaded";
            o.kotPrint = 1;
            ASSERT_TRUE(db().putLocal(o).ok());
        }
    }
    void pay(const std::string& ticketId, double paid) {
        TicketsObject t = *data->tickets().getTicketById(ticketId);
        t.ticketStatus = "PAID";
        t.paid = paid;
        ASSERT_TRUE(plantTicket(*data, t).ok());
    }
    TicketsObject stored() { return *data->tickets().getTicketById(id); }
    std::vector<OrderObject> lines() { return linesOf(id); }
    std::string id;
};

// Takes one ticket through three changes that build on each other: the juice voided, the whole
// ticket voided, the ticket restored. The second step must find a line that is already void, and
// the third must undo both kinds of void.
TEST_F(VoidsTest, VoidOneOfThreeLinesThenTheTicketThenRestore) {
    const std::string juice = lines()[2].orderId;
    ASSERT_TRUE(data->voids().voidOrder(juice, "spilt").ok());
    {
        auto ls = lines();
        EXPECT_EQ(ls[2].voidItem, 1);
        EXPECT_EQ(ls[2].voidReason, "spilt");
        EXPECT_EQ(ls[2].kotPrint, 0) << "the kitchen hears of the void";
        EXPECT_EQ(ls[2].isSync, 0);
        EXPECT_EQ(ls[0].voidItem, 0);
        EXPECT_EQ(ls[0].isSync, 1) << "the other lines are left alone";
        const auto cart = data->tickets().getTickets(id);
        // Voided lines stay in the cart total and are taken off separately: 15.5 − 3.5 = 12.
        EXPECT_DOUBLE_EQ(data->payments().getTotal(cart) - data->payments().getVoidTotal(cart), 12);
        EXPECT_DOUBLE_EQ(stored().subtotal, 12) << "the subtotal follows the lines";
    }

    clock.advance(10);
    ASSERT_TRUE(data->voids().voidTicket(id, "customer left").ok());
    {
        const TicketsObject t = stored();
        EXPECT_EQ(t.ticketStatus, "VOID");
        EXPECT_EQ(t.voidReason, "customer left");
        EXPECT_EQ(t.isSync, 0);
        auto ls = lines();
        for (const auto& o : ls) EXPECT_EQ(o.voidItem, 1);
        // One change, yet each row its own stamp: the back office accepts rows by their stamp.
        EXPECT_NE(ls[0].transId, *t.transId);
        EXPECT_NE(ls[1].transId, *t.transId);
        EXPECT_NE(ls[0].transId, ls[1].transId);
        // The ticket's reason stays on the ticket; lines voided along with it get an empty one.
        EXPECT_EQ(ls[0].voidReason, "");
        EXPECT_EQ(ls[2].voidReason, "spilt") << "a line voided on its own keeps its reason";
        EXPECT_NE(ls[2].transId, *t.transId) << "and is not written again";
        EXPECT_EQ(tables.reloads, 1);
    }

    // Restoring brings back the juice too, though it was voided on its own beforehand, and puts
    // kotPrint at 0 on all three lines.
    ASSERT_TRUE(data->voids().UnvoidTicket(id).ok());
    const TicketsObject t = stored();
    EXPECT_EQ(t.ticketStatus, "UNPAID");
    EXPECT_FALSE(t.voidReason.has_value());
    for (const auto& o : lines()) {
        EXPECT_EQ(o.voidItem, 0);
        EXPECT_EQ(o.voidReason, "");
        EXPECT_EQ(o.kotPrint, 0);
    }
    test::spin(60);
    EXPECT_EQ(relay.count("TICKET"), 3);  // the line's void moved the ticket's subtotal
    // One line for the first void, the two remaining lines for the ticket's void, then all three
    // for the restore.
    EXPECT_EQ(relay.count("ORDER"), 1 + 2 + 3);
}

TEST_F(VoidsTest, WhatIsNotStoredIsAnErrorAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::function<Status()> run;
    };
    // No stored row has the id "nope", so each call must answer NotFound rather than succeed
    // without effect. The lambdas capture by reference, which holds because they run inside this
    // test.
    const std::vector<Case> cases = {
        {"void ticket", [&] { return data->voids().voidTicket("nope", "x"); }},
        {"restore ticket", [&] { return data->voids().UnvoidTicket("nope"); }},
        {"void line", [&] { return data->voids().voidOrder(std::string("nope"), "x"); }},
        {"restore line", [&] { return data->voids().UnvoidOrder(std::string("nope")); }},
        {"refund units", [&] { return data->voids().setOrderRefund("nope", 1); }},
        {"refund count", [&] { return data->voids().setOrderRefundCount("nope", 1); }},
    };
    for (const auto& c : cases) {
        Status st = c.run();
        ASSERT_FALSE(st.ok()) << c.what;
        EXPECT_EQ(st.error().code, Error::Code::NotFound) << c.what;
    }
    EXPECT_TRUE(data->voids().voidOrder(std::nullopt, "x").ok()) << "no line named: nothing to do";
    EXPECT_TRUE(data->voids().UnvoidOrder(std::nullopt).ok());
    TicketsObject t = stored();
    t.ticketId = "nope";
    EXPECT_EQ(data->voids().refundTickets(t, {}, {}, 5, "Cash").error().code, Error::Code::NotFound);
    EXPECT_EQ(db().query<PaymentRecordObject>().count(), 0);
    // Gives a delayed frame time to show up, as an empty list right after the calls would prove
    // little.
    test::spin(60);
    EXPECT_TRUE(relay.frames.empty());
}

// Three tickets stand in different states: one unpaid, one paid with 3 × 3 = 9, one on hold. The
// refusal is tried first, while open tickets are still there to be changed by mistake; the
// confirmed run then takes the unpaid and the held one.
TEST_F(VoidsTest, VoidAllAsksFirst) {
    auto second = create(ticket({line(2, 3, 3)}));
    ASSERT_TRUE(second.ok());
    pay(*second, 9);
    clock.advance(2000);
    auto held = create(ticket({line(3, 2, 3.5)}));
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE(data->updates().holdTicket(data->tickets().getTicketById(*held)->ticketId, std::nullopt).ok());

    host.answers["confirmAlert"] = answerWith(Json(false));
    EXPECT_TRUE(awaitTask(data->voids().voidAllUnpaidTickets()));
    EXPECT_EQ(stored().ticketStatus, "UNPAID") << "cancel voids nothing";
    EXPECT_FALSE(host.saw("All tickets are force void"));

    host.answers["confirmAlert"] = answerWith(Json(true));
    EXPECT_TRUE(awaitTask(data->voids().voidAllUnpaidTickets()));
    EXPECT_TRUE(host.saw("Would you like to confirm void all unapid tickets?"));
    EXPECT_TRUE(host.saw("All tickets are force void"));
    for (const std::string& t : {id, *held}) {
        EXPECT_EQ(data->tickets().getTicketById(t)->ticketStatus, "VOID") << t;
        EXPECT_EQ(data->tickets().getTicketById(t)->voidReason, "end shift trigger") << t;
    }
    EXPECT_EQ(data->tickets().getTicketById(*second)->ticketStatus, "PAID") << "paid tickets are not open";
}

// As doubles, 0.1 + 0.2 is slightly more than 0.3, so a direct comparison would find a remainder
// or a refund that is too large. In cents both sides are 30 and the ticket becomes REFUND. For 40
// less 39.99, 4000 − 3999 leaves 1 cent, hence exactly 0.01, where plain subtraction gives a value
// just beside it.
TEST_F(VoidsTest, RefundAmountsAreComparedInCents) {
    struct Case {
        const char* what;
        double paid;
        double refund;
        const char* status;
        double paidAfter;
    };
    const std::vector<Case> cases = {
        {"all of it", 40, 40, "REFUND", 0},
        {"part of it", 40, 15, "PAID", 25},
        {"a paid total made of 0.1 + 0.2", 0.1 + 0.2, 0.3, "REFUND", 0},
        {"a refund made of 0.1 + 0.2", 0.3, 0.1 + 0.2, "REFUND", 0},
        {"one cent less", 40, 39.99, "PAID", 0.01},
        {"nothing", 12, 0, "PAID", 12},
    };
    for (const auto& c : cases) {
        // The cases share one ticket, so its status and total are set again and old records
        // removed; the check for a single record depends on that.
        pay(id, c.paid);
        ASSERT_TRUE(db().clear<PaymentRecordObject>().ok());
        const int64_t at = clock.nowMs();
        auto answer = data->voids().refundTickets(stored(), {}, {}, c.refund, "Cash");
        ASSERT_TRUE(answer.ok()) << c.what;
        EXPECT_EQ(*answer, *stored().id) << c.what;
        const TicketsObject t = stored();
        EXPECT_EQ(t.ticketStatus, c.status) << c.what;
        EXPECT_EQ(t.paid, c.paidAfter) << c.what << ": the paid total is kept in whole cents";
        EXPECT_EQ(t.payBy, 3) << c.what;
        EXPECT_EQ(t.payAt, at) << c.what;
        auto recs = data->payments().getPaymentRecordByTicket(id);
        ASSERT_EQ(recs.size(), 1u) << c.what;
        // A refund is booked as a negative payment, and the record is written even when the amount
        // is 0.
        EXPECT_EQ(toCents(recs[0].amount), -toCents(c.refund)) << c.what;
        EXPECT_EQ(recs[0].refund, 1) << c.what;
        EXPECT_EQ(recs[0].credit, 0) << c.what;
        EXPECT_EQ(recs[0].name, "Cash") << c.what;
        clock.advance(1000);
    }
    EXPECT_EQ(data->voids().refundTickets(stored(), {}, {}, -5, "Cash").error().code, Error::Code::Invalid);
    EXPECT_EQ(data->voids().refundTickets(stored(), {}, {}, std::nan(""), "Cash").error().code, Error::Code::Invalid);
}

TEST_F(VoidsTest, RefundedUnitsPerLineOrWholeTicket) {
    pay(id, 15.5);
    auto ls = lines();
    OrderObject coffee = ls[0];
    coffee.refund = 1;
    coffee.productCount = 2.5;
    ASSERT_TRUE(db().putLocal(coffee).ok());
    auto cart = data->tickets().getTickets(id);

    // By line: 2 more on a weighed line (2.5) already refunded: it went back whole, so it stays at one; a
    // cart line not stored is passed over.
    OrderModel gone = cart[1];
    gone.id = "gone";
    ASSERT_TRUE(data->voids().refundTickets(stored(), {{cart[0], 2}, {gone, 1}}, {}, 9, "Cash").ok());
    EXPECT_EQ(lines()[0].refund, 1);
    EXPECT_FALSE(lines()[1].refund.has_value());

    // The whole ticket with no lines given: every stored line by its whole count, a weighed one whole (1).
    ASSERT_TRUE(data->voids().refundTickets(stored(), {}, {}, 6.5, "Cash").ok());
    ls = lines();
    EXPECT_EQ(ls[0].refund, 1);
    EXPECT_EQ(ls[1].refund, 1);
    EXPECT_EQ(ls[2].refund, 1);
    EXPECT_EQ(stored().ticketStatus, "REFUND");
    const TicketsObject t = stored();
    // The set begins with the ticket's stamp, and insert reports false on a repeat, so the four
    // rows must hold four different stamps.
    std::set<std::string> stamps{*t.transId};
    for (const auto& o : ls) EXPECT_TRUE(stamps.insert(o.transId).second) << "each row its own stamp";

    // With lines given, only those.
    ASSERT_TRUE(data->voids().setOrderRefundCount(ls[1].orderId, 0).ok());
    ASSERT_TRUE(data->voids().refundTickets(stored(), {}, {cart[1]}, 0, "Cash").ok());
    EXPECT_EQ(lines()[1].refund, 1);
    // The given number replaces the old 1 and loses its fraction: 3.9 becomes 3, not 4.
    ASSERT_TRUE(data->voids().setOrderRefund(ls[2].orderId, 3.9).ok());
    EXPECT_EQ(lines()[2].refund, 3);
}

// Practice rows are made between switching the mode on and off; the planted ticket and the payment
// real-1 lie outside that span and must survive. The attendance and drawer rows made during
// training stay as well, as the counts of 1 at the end show.
TEST_F(VoidsTest, TrainingDataIsWipedWholeAndNothingElse) {
    pref->set(key::TRAINING_MODE, true);
    auto practice = create(ticket({line(2, 1, 3, {modifier(11, "Jam", 0.5)})}));
    ASSERT_TRUE(practice.ok());
    TicketPayment p;
    p.ticketId = *practice;
    p.amount = 3.5;
    p.paymentType = "Cash";
    ASSERT_TRUE(data->payments().tender(p).ok());
    ASSERT_TRUE(data->attendance().checkinStaff(3, QDate(2025, 11, 1)).ok());
    ASSERT_TRUE(data->drawer().openDrawer().ok());
    pref->set(key::TRAINING_MODE, false);
    ASSERT_TRUE(data->payments()
                    .insertPaymentRecord([] {
                        PaymentRecordObject r;
                        r.recordId = "real-1";
                        r.name = "Cash";
                        r.amount = 15.5;
                        return r;
                    }())
                    .ok());

    ASSERT_TRUE(data->voids().deleteTrainingData().ok());
    EXPECT_FALSE(data->tickets().getTicketById(*practice).has_value());
    EXPECT_TRUE(linesOf(*practice).empty());
    EXPECT_EQ(db().query<PaymentRecordObject>().count(), 1);
    EXPECT_EQ(db().query<OrderModifierObject>().where(store::q::eq(&OrderModifierObject::trainingMode, true)).count(), 0);
    EXPECT_TRUE(data->tickets().getTicketById(id).has_value());
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_EQ(db().query<AttendanceObject>().count(), 1);
    EXPECT_EQ(db().query<DrawerObject>().count(), 1);
}

}  // namespace
