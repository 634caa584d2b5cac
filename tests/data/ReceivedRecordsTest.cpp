/*
 * Feeds this terminal records as another terminal would send them and checks which are taken,
 * which are refused and what the tables hold afterwards. Most tests store local rows first, pass a
 * copy to data->received() and read the row back by its key. For tickets, lines and attendance the
 * call's result has two layers: the outer one tells whether the call worked, the bool inside
 * whether the record was taken, so a refusal is still a successful call. The last two tests go the
 * other way, through data->relay(), and check what is picked out for, or sent to, the other
 * terminals.
 */
#include "DataFixture.h"

#include "sales/AttendanceObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "venue/CustomerObject.h"
#include "venue/VenueQueries.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class ReceivedRecordsTest : public DataTest {
protected:
    // A ticket as another terminal (3) sends it: its "id" is a row of that terminal.
    static TicketsObject remoteTicket(const std::string& ticketId, const std::string& status, int64_t updateAt) {
        TicketsObject t;
        // A row number that belongs to the sender. The tests compare row ids after a receive to
        // show that this one never ends up on our row.
        t.id = 9999;
        t.ticketId = ticketId;
        t.ticketType = "takeout";
        t.ticketStatus = status;
        t.subtotal = 12.5;
        t.createAt = kNow - 60000;
        t.updateAt = updateAt;
        t.editedTerminal = 3;
        t.terminalId = 3;
        // Marks the ticket as already sent. Cases that need an unsent local ticket must set this
        // back to 0 before storing it.
        t.isSync = 1;
        return t;
    }
    std::optional<TicketsObject> stored(const std::string& ticketId) { return data->tickets().getTicketById(ticketId); }
    // Takes its ticket by value, so clearing the id does not touch the caller's copy. Without an
    // id the store numbers the row itself. A failed ASSERT here ends only this helper, not the
    // test that called it.
    void storeLocal(TicketsObject t) {
        t.id.reset();
        ASSERT_TRUE(db().write([&]() { return db().putLocal(t); }));
    }
};

// For a stored ticket that is not paid, the received copy wins if its updateAt is the same or
// later. A stored PAID ticket is stricter: at the same moment only a REFUND gets through, and an
// UNPAID copy is refused even when it is newer.
TEST_F(ReceivedRecordsTest, ATicketReplacesTheStoredOneUnlessItIsOlderOrWouldReopenAPaidTicket) {
    struct Case {
        const char* what;
        std::string storedStatus;
        int64_t storedAt;
        std::string receivedStatus;
        int64_t receivedAt;
        bool replaced;
    };
    const int64_t t = kNow;
    // Example: a PAID ticket stamped t meets a HOLD stamped t, which is refused, but the same HOLD
    // stamped t + 10 replaces it. An UNPAID stamped t + 10 is still refused, so status and time
    // have to be looked at together.
    const Case cases[] = {
        {"newer open ticket", "UNPAID", t, "UNPAID", t + 10, true},
        {"same moment", "UNPAID", t, "HOLD", t, true},
        {"older open ticket", "UNPAID", t, "UNPAID", t - 10, false},
        {"older payment of an open ticket", "HOLD", t, "PAID", t - 10, false},
        {"paid, then an older hold", "PAID", t, "HOLD", t - 10, false},
        {"paid, then an unpaid from the same moment", "PAID", t, "UNPAID", t, false},
        {"paid, then a hold from the same moment", "PAID", t, "HOLD", t, false},
        {"paid, then pay later from the same moment", "PAID", t, "LATER", t, false},
        {"paid, then a void from the same moment", "PAID", t, "VOID", t, false},
        {"paid, then a newer unpaid: never", "PAID", t, "UNPAID", t + 10, false},
        {"paid, then a newer hold", "PAID", t, "HOLD", t + 10, true},
        {"paid, then a newer void", "PAID", t, "VOID", t + 10, true},
        {"paid, then a refund from the same moment", "PAID", t, "REFUND", t, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Gives "31", "32" and so on, a separate ticket for each case, so no case sees the row
        // left by the one before.
        const std::string id = "3" + std::to_string(++n);
        storeLocal(remoteTicket(id, c.storedStatus, c.storedAt));
        // Read before the receive, because a replaced ticket must keep this row number.
        const int64_t localId = *stored(id)->id;
        auto r = data->received().updateTicketFromLocalSync(remoteTicket(id, c.receivedStatus, c.receivedAt));
        // Checks only that the call worked. Whether the ticket was taken is the bool inside,
        // compared on the next line.
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(*r, c.replaced) << c.what;
        auto after = stored(id);
        EXPECT_EQ(after->ticketStatus, c.replaced ? c.receivedStatus : c.storedStatus) << c.what;
        EXPECT_EQ(after->id, localId) << c.what;  // our row, never the sender's
    }
    // Taken or refused, a received copy must never add a second row: thirteen cases leave thirteen
    // tickets.
    EXPECT_EQ(data->tickets().getAllTicketCount(), n);
}

// A peer's clock decides which copy wins, so two things must not hang on it: money handed back here and not
// yet sent, and a stamp so far ahead that no later edit on this terminal could ever replace it.
TEST_F(ReceivedRecordsTest, AnUnsentVoidOrRefundOutlastsAPaidCopyAndStampsFarAheadAreRefused) {
    struct Case {
        const char* what;
        std::string storedStatus;
        // 0 is a local change not yet sent, 1 one that has been sent.
        int64_t storedSync;  // -1: nothing stored
        std::string receivedStatus;
        int64_t receivedAt;
        bool stored;
    };
    // The margin itself is still allowed: a stamp of t + ahead is taken, and one millisecond more
    // is refused.
    const int64_t t = kNow, ahead = ReceivedRecords::kClockMargin;
    // The first four cases differ in the sent mark and the received status. An unsent VOID holds
    // out against a newer PAID copy, but gives way to it once sent, and gives way to a newer VOID
    // even while unsent. The other four test the clock margin, with and without a stored ticket.
    const Case cases[] = {
        {"unsent void, newer paid copy", "VOID", 0, "PAID", t + 10, false},
        {"unsent refund, newer paid copy", "REFUND", 0, "PAID", t + 10, false},
        {"sent void, newer paid copy", "VOID", 1, "PAID", t + 10, true},
        {"unsent void, newer void copy", "VOID", 0, "VOID", t + 10, true},
        {"open ticket, stamp just inside the margin", "UNPAID", 1, "UNPAID", t + ahead, true},
        {"open ticket, stamp beyond the margin", "UNPAID", 1, "UNPAID", t + ahead + 1, false},
        {"new ticket, stamp beyond the margin", "", -1, "UNPAID", t + ahead + 1, false},
        {"new ticket, stamp inside the margin", "", -1, "UNPAID", t + 1000, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string id = "9" + std::to_string(++n);
        // With -1 nothing is stored, so the received ticket meets no earlier copy.
        if (c.storedSync >= 0) {
            TicketsObject mine = remoteTicket(id, c.storedStatus, t);
            mine.isSync = c.storedSync;
            storeLocal(mine);
        }
        auto r = data->received().updateTicketFromLocalSync(remoteTicket(id, c.receivedStatus, c.receivedAt));
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(*r, c.stored) << c.what;
        auto after = stored(id);
        // Three outcomes: the received copy is in the table, the stored one has kept its status,
        // or, where nothing was stored before, there is still no ticket.
        if (c.stored) EXPECT_EQ(after->ticketStatus, c.receivedStatus) << c.what;
        else if (c.storedSync >= 0) EXPECT_EQ(after->ticketStatus, c.storedStatus) << c.what;
        else EXPECT_FALSE(after) << c.what;
    }

    // Lines and attendance obey the same margin. Neither record exists here yet, so it is the
    // stamp alone that gets them refused, not a comparison with an older copy.
    OrderObject line;
    line.orderId = "o-ahead";
    line.ticketId = "t-1";
    line.updateAt = t + ahead + 1;
    EXPECT_FALSE(*data->received().updateOrderFromLocalSync(line));
    AttendanceObject a;
    a.attendanceId = "att-ahead";
    a.staffId = 3;
    a.checkInTime = t;
    a.updateAt = t + ahead + 1;
    EXPECT_FALSE(*data->received().updateAttendanceFromLocalSync(a));
    EXPECT_EQ(db().query<OrderObject>().count(), 0);
}

// The row number in a received ticket must not be used to find or number a row here. If it were,
// this ticket would overwrite local-1.
TEST_F(ReceivedRecordsTest, ANewTicketIsAddedUnderAnIdOfOursAndTheTablesReload) {
    TicketsObject ours = remoteTicket("local-1", "UNPAID", kNow);
    storeLocal(ours);
    const int64_t ourId = *stored("local-1")->id;
    TicketsObject incoming = remoteTicket("remote-1", "UNPAID", kNow);
    incoming.id = ourId;  // the sender's row number happens to be one of ours
    // Taken just before the receive, so that the check below counts only what the receive causes.
    const int reloads = tables.reloads;
    auto r = data->received().updateTicketFromLocalSync(incoming);
    ASSERT_TRUE(r && *r);
    // Lets the event loop run before the count is read; one received ticket must cause exactly one
    // reload.
    test::spin(20);
    EXPECT_EQ(tables.reloads, reloads + 1);
    EXPECT_EQ(stored("local-1")->ticketStatus, "UNPAID");
    EXPECT_NE(stored("remote-1")->id, ourId);
    EXPECT_EQ(stored("remote-1")->isSync, 1);  // as received
}

// The productCount values 2, 1 and 3 show which copy is in the table after each receive. The
// stamps lie one millisecond apart, the smallest step there is.
TEST_F(ReceivedRecordsTest, LinesAndAttendanceOlderThanTheStoredCopyAreRefused) {
    OrderObject line;
    line.orderId = "o-1";
    line.ticketId = "t-1";
    line.updateAt = kNow;
    line.productCount = 2;
    ASSERT_TRUE(*data->received().updateOrderFromLocalSync(line));
    OrderObject older = line;
    older.productCount = 1;
    older.updateAt = kNow - 1;
    EXPECT_FALSE(*data->received().updateOrderFromLocalSync(older));
    EXPECT_EQ(data->tickets().getOrderByIdOrder("o-1")->productCount, 2);
    OrderObject newer = line;
    newer.productCount = 3;
    newer.updateAt = kNow + 1;
    EXPECT_TRUE(*data->received().updateOrderFromLocalSync(newer));
    EXPECT_EQ(data->tickets().getOrderByIdOrder("o-1")->productCount, 3);
    // Three receives under one orderId leave a single row.
    EXPECT_EQ(db().query<OrderObject>().count(), 1);

    AttendanceObject a;
    a.attendanceId = "att-1";
    a.staffId = 3;
    a.checkInTime = kNow;
    a.updateAt = kNow;
    ASSERT_TRUE(*data->received().updateAttendanceFromLocalSync(a));
    // Its check-out time is later than anything stored, but updateAt decides, and that is five
    // milliseconds too old. Had the copy been taken, the stored record would now have a check-out
    // time.
    AttendanceObject stale = a;
    stale.checkOutTime = kNow + 100;
    stale.updateAt = kNow - 5;
    EXPECT_FALSE(*data->received().updateAttendanceFromLocalSync(stale));
    EXPECT_FALSE(AttendanceObjectByIndex::getByAttendanceIdSync(db(), "att-1")->checkOutTime);
}

// Records are matched by recordId, ordermodifierId or customerId, not by row number. No copy in
// this test sets updateAt, and the second one with the same key still replaces the first.
TEST_F(ReceivedRecordsTest, PaymentsModifiersAndCustomersLandOnTheRecordWithTheSameKey) {
    PaymentRecordObject mine;
    mine.recordId = "pay-local";
    mine.name = "Cash";
    mine.amount = 5;
    // Must come before the received payment is built, since that one borrows the row number of
    // this record.
    ASSERT_TRUE(db().write([&]() { return db().putLocal(mine); }));

    PaymentRecordObject theirs;
    theirs.id = mine.id;  // the same number, another record
    theirs.recordId = "pay-remote";
    theirs.name = "EFTPOS";
    theirs.amount = 7;
    ASSERT_TRUE(*data->received().updatePaymentRecordFromLocalSync(theirs));
    // The second send still carries the local record's row number. It must change pay-remote from
    // 7 to 8 and leave pay-local at 5.
    theirs.amount = 8;
    ASSERT_TRUE(*data->received().updatePaymentRecordFromLocalSync(theirs));
    EXPECT_EQ(PaymentRecordObjectByIndex::getByRecordIdSync(db(), "pay-local")->amount, 5);
    EXPECT_EQ(PaymentRecordObjectByIndex::getByRecordIdSync(db(), "pay-remote")->amount, 8);
    EXPECT_EQ(db().query<PaymentRecordObject>().count(), 2);

    OrderModifierObject m;
    m.id = 77;
    m.ordermodifierId = "om-1";
    m.orderId = "o-1";
    m.modifier = "Oat milk";
    m.price = 0.5;
    ASSERT_TRUE(*data->received().updateOrderModifierFromLocalSync(m));
    m.price = 0.7;
    ASSERT_TRUE(*data->received().updateOrderModifierFromLocalSync(m));
    // One row after two sends, so the price read next can only be that of the second.
    EXPECT_EQ(db().query<OrderModifierObject>().count(), 1);
    EXPECT_DOUBLE_EQ(db().query<OrderModifierObject>().findFirst()->price, 0.7);

    CustomerObject localCustomer;
    localCustomer.customerId = "cu-local";
    localCustomer.name = "Ada";
    ASSERT_TRUE(db().write([&]() { return db().put(localCustomer); }));
    CustomerObject c;
    c.id = localCustomer.id;
    c.customerId = "cu-remote";
    c.name = "Grace";
    ASSERT_TRUE(*data->received().updateCustomerFromLocalSync(c));
    c.name = "Grace H.";
    ASSERT_TRUE(*data->received().updateCustomerFromLocalSync(c));
    EXPECT_EQ(venue::getByCustomerIdSync(db(), std::string("cu-local"))->name, "Ada");
    EXPECT_EQ(venue::getByCustomerIdSync(db(), std::string("cu-remote"))->name, "Grace H.");
    EXPECT_EQ(db().query<CustomerObject>().count(), 2);
}

// Split rows are replaced as a set for each ticket: the old rows go and the received ones come in,
// however many there were.
TEST_F(ReceivedRecordsTest, ReceivedSplitRowsReplaceTheTicketsRows) {
    auto row = [](const std::string& ticket, double part) {
        PaymentSplitModel r;
        r.id = 5;
        r.ticket_id = ticket;
        r.total_value = 30;
        r.splitted_value = part;
        r.split_count = 3;
        return r;
    };
    std::vector<PaymentSplitModel> three = {row("t-1", 10), row("t-1", 10), row("t-1", 10), row("t-2", 15)};
    // The helper gives every row the number 5. It is cleared here so that the four local rows are
    // stored as four rows.
    for (auto& r : three) r.id.reset();
    ASSERT_TRUE(db().write([&]() { return db().putAll(three); }));
    // Both received rows keep the number 5 and must still end up as two separate rows. Three parts
    // of 10 become 12 and 18, which again add up to 30.
    ASSERT_TRUE(data->received().updatepaymentSplitIntoDbFromLocalSync({row("t-1", 12), row("t-1", 18)}));
    auto rows = db().query<PaymentSplitModel>().where(store::q::eq(&PaymentSplitModel::ticket_id, std::string("t-1"))).findAll();
    ASSERT_EQ(rows.size(), 2u);
    // Compares the sum, so the test does not depend on the order in which the rows come back.
    EXPECT_DOUBLE_EQ(rows[0].splitted_value + rows[1].splitted_value, 30);
    EXPECT_EQ(db().query<PaymentSplitModel>().count(), 3);  // the other ticket's row stays
    // An empty list names no ticket, so it succeeds and removes nothing.
    ASSERT_TRUE(data->received().updatepaymentSplitIntoDbFromLocalSync({}));
    EXPECT_EQ(db().query<PaymentSplitModel>().count(), 3);
}

// A ticket is selected only if this terminal edited it last and its updateAt is later than the
// given time. Its lines, their modifiers and its payments come along with it.
TEST_F(ReceivedRecordsTest, CatchUpSelectsThisTerminalsTicketsChangedStrictlyAfter) {
    auto mk = [&](const std::string& id, int64_t terminal, int64_t at) {
        TicketsObject t = remoteTicket(id, "UNPAID", at);
        t.editedTerminal = terminal;
        storeLocal(t);
    };
    mk("at", kTerminal, kNow);  // exactly at the time: already known
    mk("after", kTerminal, kNow + 1);
    mk("other", 3, kNow + 5);  // last edited elsewhere
    mk("before", kTerminal, kNow - 1);
    OrderObject l;
    l.orderId = "after-l1";
    l.ticketId = "after";
    ASSERT_TRUE(db().write([&]() { return db().putLocal(l); }));
    // Tied to the ticket only through its line: the modifier names after-l1, and that line names
    // the ticket.
    OrderModifierObject m;
    m.ordermodifierId = "after-m1";
    m.orderId = "after-l1";
    ASSERT_TRUE(db().write([&]() { return db().putLocal(m); }));
    PaymentRecordObject p;
    p.recordId = "after-p1";
    p.ticketId = "after";
    ASSERT_TRUE(db().write([&]() { return db().putLocal(p); }));

    auto c = data->relay().recordsForHim(kNow);
    // Of the four tickets only "after" passes: "at" has the very time asked for, "before" is
    // earlier, and "other" is newer but was edited by terminal 3.
    ASSERT_EQ(c.tickets.size(), 1u);
    EXPECT_EQ(c.tickets[0].ticketId, "after");
    ASSERT_EQ(c.orders.size(), 1u);
    ASSERT_EQ(c.orderModifiers.size(), 1u);
    ASSERT_EQ(c.paymentRecords.size(), 1u);
    EXPECT_EQ(c.paymentRecords[0].recordId, "after-p1");
}

TEST_F(ReceivedRecordsTest, SendersReadTheStoredRecordAndTrainingModeKeepsSalesHome) {
    PaymentRecordObject p;
    p.recordId = "p-1";
    p.ticketId = "t-1";
    CustomerObject c;
    c.customerId = "c-1";
    c.name = "Ada";
    AttendanceObject a;
    a.attendanceId = "a-1";
    PaymentSplitModel s;
    s.ticket_id = "t-1";
    s.split_count = 2;
    // The first failed put returns its status at once, so the later records are not attempted.
    ASSERT_TRUE(db().write([&]() -> Status {
        if (Status st = db().putLocal(p); !st) return st;
        if (Status st = db().put(c); !st) return st;
        if (Status st = db().putLocal(a); !st) return st;
        return db().put(s);
    }));
    for (bool training : {false, true}) {
        pref->set(key::TRAINING_MODE, training);
        // Cleared in each round, so the live frames are not counted again in the training round.
        relay.frames.clear();
        data->relay().relayPaymentRecordToOtherPos("p-1");
        data->relay().relayCustomerToOtherPos("c-1");
        data->relay().relayAttendenceToOtherPos("a-1");
        data->relay().relaySplitPaymentToOtherPos("t-1");
        // A ticket without split rows and an unknown payment id must send nothing, which is why
        // neither appears in the expected lists.
        data->relay().relaySplitPaymentToOtherPos("no-rows");
        data->relay().relayPaymentRecordToOtherPos("missing");
        test::spin(60);
        // The order is that of the calls above. Training mode holds back the payment and the
        // split, while the customer and the attendance still go out.
        const std::vector<std::string> expected =
            training ? std::vector<std::string>{"CUSTOMER", "ATTENDANCE"}
                     : std::vector<std::string>{"PAYMENT_RECORD", "CUSTOMER", "ATTENDANCE", "PAYMENT_SPLIT"};
        EXPECT_EQ(relay.events(), expected) << (training ? "training" : "live");
    }
    // Split rows are not sent in training mode, so it has to be off before this last call.
    pref->set(key::TRAINING_MODE, false);
    data->relay().relaySplitPaymentToOtherPos("t-1");
    test::spin(60);
    ASSERT_FALSE(relay.frames.empty());
    const Json& split = relay.frames.back().data;
    ASSERT_TRUE(split["data"].is_array());
    EXPECT_EQ(split["data"][0]["ticket_id"], "t-1");
    EXPECT_EQ(split["data"][0]["split_count"], 2);
}

}  // namespace
