/*
 * Books payments on stored tickets and checks the ticket, its payment records, the split rows and
 * the frames relayed to other terminals. Most tests share one ticket of 12.50 made in SetUp and go
 * through data->payments(), then read the store again instead of trusting a returned figure. The
 * clock moves only when a test advances it, so times can be compared exactly, and relays need a
 * spin before they can be counted. Sums of several amounts are mostly compared in whole cents to
 * keep floating point out of the result.
 */
#include "support/PlantedTicket.h"
#include <cmath>
#include <set>

#include "DataFixture.h"

#include "core/Money.h"

#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// A takeout ticket of two flat whites with oat milk (9.50) and a croissant (3.00): 12.50 due.
class Tenders : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Tendering reads the staff id from the preferences as text; it comes back as payBy 3 on
        // the ticket.
        pref->set(key::STAFF_ID, "3");
        auto made = create(ticket({line(1, 2, 4.5, {modifier(11, "Oat milk", 0.5)}), line(2, 1, 3)}));
        ASSERT_TRUE(made.ok());
        id = *made;
        settle();
    }
    // Lets the creation's relays go out and forgets them.
    void settle() {
        test::spin(60);
        relay.frames.clear();
        tables.reloads = 0;
        // Moves time on so that what a test does next has a different timestamp from the creation.
        clock.advance(1000);
    }
    // The paid total and status the screen expects after it: the booking works both out itself.
    TicketPayment tender(double amount, double /*paidAfter*/, const std::string& /*statusAfter*/, const std::string& type = "Cash") {
        TicketPayment p;
        p.ticketId = id;
        p.amount = amount;
        p.paymentType = type;
        return p;
    }
    TicketsObject stored() { return *data->tickets().getTicketById(id); }
    std::vector<PaymentRecordObject> records() { return data->payments().getPaymentRecordByTicket(id); }
    std::string id;
};

TEST_F(Tenders, TendersWriteTheTicketAndTheirRecords) {
    struct Case {
        const char* what;
        TicketPayment payment;
        double before;  // paid earlier, as a record on the ticket
        const char* status;
        double paid;
        std::vector<double> ticketRecords;   // amounts of the records filed under the ticket
        std::vector<double> accountRecords;  // amounts of records without a ticket
    };
    // Sets credit to 0 explicitly, so that the records can be checked for carrying the same
    // customer and credit as the payment.
    auto withCustomer = [&](TicketPayment p) {
        p.customerId = "c-7";
        p.credit = 0;
        return p;
    };
    // The type decides how many records a tender makes: 25 from "Customer" files 25 under the
    // ticket and -25 without a ticket, while "customer" is matched by case and files only the
    // first. FORCE_CLOSE with amount 0 and the negative amount add no record, so paid stays at
    // what the earlier record holds. An amount above the 12.50 due is kept in full.
    const std::vector<Case> cases = {
        {"part payment", tender(5, 5, "UNPAID"), 0, "UNPAID", 5, {5}, {}},
        {"the rest", tender(7.5, 12.5, "PAID", "EFTPOS"), 5, "PAID", 12.5, {5, 7.5}, {}},
        {"from an account", withCustomer(tender(25, 25, "PAID", "Customer")), 0, "PAID", 25, {25}, {-25}},
        {"a type that only looks like the account", withCustomer(tender(25, 25, "PAID", "customer")), 0, "PAID", 25, {25}, {}},
        {"a close of what the records cover", tender(0, 12.5, "PAID", "FORCE_CLOSE"), 12.5, "PAID", 12.5, {12.5}, {}},
        {"nothing to close", tender(0, 12.5, "PAID", "FORCE_CLOSE"), 2, "UNPAID", 2, {2}, {}},
        {"a negative amount", tender(-3, 2, "UNPAID"), 2, "UNPAID", 2, {2}, {}},
    };
    for (const auto& c : cases) {
        // The cases share one ticket, so records of the case before would otherwise count towards
        // this one.
        ASSERT_TRUE(db().clear<PaymentRecordObject>().ok());
        // The ticket open again, with what was paid before as its records.
        TicketsObject open = stored();
        open.ticketStatus = std::string("UNPAID");
        // Paid starts at 0 even when an earlier record exists. In "the rest" the expected 12.5 is
        // thus reached only if the booking counts the stored 5 along with the new 7.5.
        open.paid = 0;
        ASSERT_TRUE(plantTicket(*data, open).ok());
        if (c.before > 0) {
            // Takes its name, customer, credit and date from the payment under test, because the
            // loop below holds old and new records to the same expectations.
            PaymentRecordObject earlier;
            earlier.recordId = "7-earlier";
            earlier.name = c.payment.paymentType;
            earlier.amount = c.before;
            earlier.ticketId = id;
            earlier.customerId = c.payment.customerId;
            earlier.credit = c.payment.credit;
            earlier.date = clock.nowMs();
            ASSERT_TRUE(db().putLocal(earlier).ok());
        }
        // The clock stands still until settle() at the end of the case, so payAt and the record
        // dates must equal this value exactly.
        const int64_t at = clock.nowMs();
        ASSERT_TRUE(data->payments().tender(c.payment).ok()) << c.what;
        const TicketsObject t = stored();
        EXPECT_EQ(t.ticketStatus, c.status) << c.what;
        EXPECT_DOUBLE_EQ(t.paid, c.paid) << c.what;
        EXPECT_EQ(t.payBy, 3) << c.what;
        EXPECT_EQ(t.payAt, at) << c.what;
        EXPECT_EQ(t.isSync, 0) << c.what;
        // A record without a ticket id is the account's side of a payment. The lists are compared
        // in stored order, so the earlier record has to come first.
        std::vector<double> onTicket, onAccount;
        for (const auto& r : db().query<PaymentRecordObject>().findAll()) {
            (r.ticketId ? onTicket : onAccount).push_back(r.amount);
            EXPECT_EQ(r.name, c.payment.paymentType) << c.what;
            EXPECT_EQ(r.customerId, c.payment.customerId) << c.what;
            EXPECT_EQ(r.credit, c.payment.credit) << c.what;
            EXPECT_EQ(r.date, at) << c.what;
            EXPECT_EQ(r.isSync, 0) << c.what;
            // rfind from position 0 can match only at the start, so this asks for an id that
            // begins with 7.
            EXPECT_EQ(r.recordId.rfind("7", 0), 0u) << c.what;
        }
        EXPECT_EQ(onTicket, c.ticketRecords) << c.what;
        EXPECT_EQ(onAccount, c.accountRecords) << c.what;
        test::spin(60);
        EXPECT_EQ(relay.count("TICKET"), 1) << c.what;
        // The earlier record was put straight into the store and is not relayed. For "the rest"
        // that leaves 2 - 1 = 1 frame; for "nothing to close" it leaves 0, although the ticket
        // itself is still written and sent once.
        const int earlier = c.before > 0 ? 1 : 0;
        EXPECT_EQ(relay.count("PAYMENT_RECORD"), static_cast<int>(c.ticketRecords.size() + c.accountRecords.size()) - earlier) << c.what;
        EXPECT_EQ(tables.reloads, 1) << c.what;
        settle();
    }
}

TEST_F(Tenders, APaymentThatCannotBeBookedStoresNothing) {
    const TicketsObject before = stored();
    TicketPayment elsewhere = tender(12.5, 12.5, "PAID");
    elsewhere.ticketId = "not-here";
    auto missing = data->payments().tender(elsewhere);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, Error::Code::NotFound);

    // NaN cannot be turned into cents and has to be refused before it reaches a sum.
    TicketPayment badTotal = tender(std::nan(""), 5, "UNPAID");
    EXPECT_EQ(data->payments().tender(badTotal).error().code, Error::Code::Invalid);

    // A staff id that is not a number fails the whole tender, even though the ticket and the
    // amount are good.
    pref->set(key::STAFF_ID, "three");
    EXPECT_FALSE(data->payments().tender(tender(12.5, 12.5, "PAID")).ok());

    EXPECT_EQ(db().query<PaymentRecordObject>().count(), 0);
    EXPECT_EQ(stored().ticketStatus, before.ticketStatus);
    // An unchanged transId shows that the ticket was not written at all, not merely written with
    // the same status.
    EXPECT_EQ(stored().transId, before.transId);
    test::spin(60);
    EXPECT_TRUE(relay.frames.empty());
}

TEST_F(Tenders, RecordIdsStayApartWithinOneMillisecond) {
    // The clock stands still: every record of this test is made in the same millisecond.
    std::set<std::string> ids;
    // Fifty tenders of 0.20 come to 10.00, below the 12.50 due, so the ticket stays open and takes
    // them all. Each one from "Customer" makes two records, hence 100 ids.
    for (int i = 0; i < 50; ++i) {
        TicketPayment p = tender(0.2, 0.2 * (i + 1), "UNPAID", "Customer");
        p.customerId = "c-1";
        ASSERT_TRUE(data->payments().tender(p).ok());
    }
    for (const auto& r : db().query<PaymentRecordObject>().findAll()) ids.insert(r.recordId);
    EXPECT_EQ(ids.size(), 100u) << "a record took the place of another under the same id";
    EXPECT_DOUBLE_EQ(stored().paid, 10);
}

TEST_F(Tenders, TrainingPaymentsStayOnThisTerminal) {
    // Has to be on before the ticket is created, since a payment takes the training mark of its
    // ticket.
    pref->set(key::TRAINING_MODE, true);
    // Keeps the new sale clear of the duplicate check.
    clock.advance(2000);
    auto practice = create(ticket({line(2, 1, 3)}));
    ASSERT_TRUE(practice.ok());
    settle();
    TicketPayment p = tender(3, 3, "PAID");
    p.ticketId = *practice;
    ASSERT_TRUE(data->payments().tender(p).ok());
    test::spin(60);
    EXPECT_TRUE(relay.frames.empty());
    EXPECT_TRUE(data->payments().getPaymentRecordByTicket(*practice).at(0).trainingMode);
}

TEST(CartTotals, ModifiersCountOncePerLine) {
    OrderModel l;
    l.count = 3;
    l.tempRate = 2;
    l.modifiers = {ModifierModel{1, 2, std::nullopt, "Shot", 0.5, std::nullopt}};
    EXPECT_DOUBLE_EQ(TicketPayments::getTotal({l}), 7);  // 6 + 2 x 0.50, not 3 x that
    // The percentage applies to the base price alone: 6.00 halved is 3.00, then the modifiers add
    // 1.00 and the note price 1.25 in full, giving 5.25.
    l.rateOfDiscount = 50;
    l.notePrice = 1.25;
    EXPECT_DOUBLE_EQ(TicketPayments::getTotal({l}), 5.25);
    OrderModel voided = l;
    voided.voidItem = 1;
    // getTotal does not leave void lines out: 2 x 5.25 = 10.50. A caller that wants the amount due
    // has to subtract getVoidTotal.
    EXPECT_DOUBLE_EQ(TicketPayments::getTotal({l, voided}), 10.5);
    EXPECT_DOUBLE_EQ(TicketPayments::getVoidTotal({l, voided}), 5.25);
}

// Open tickets whose records already cover them: each case is a fresh ticket with its lines, discount and
// the amounts recorded against it.
TEST_F(Tenders, SettleClosesTicketsTheirRecordsCover) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, bool>> lines;  // unit price and voided, one unit each
        double discount;
        std::vector<double> recorded;
        bool closes;
        double subtotal;
    };
    // Cover is judged to the cent: 7.49 against 7.50 stays open, while 0.1 + 0.2, which is
    // slightly more than 0.3 as doubles, still closes. Records are summed with their sign, so 6 -
    // 2 = 4 does not cover 4.50. The subtotal is compared only for rows that close; in the others
    // the 0 is a filler.
    const std::vector<Case> cases = {
        {"no lines, nothing paid", {}, 0, {}, true, 0},
        {"paid exactly", {{4.5, false}, {3, false}}, 0, {5, 2.5}, true, 7.5},
        {"one cent short", {{4.5, false}, {3, false}}, 0, {5, 2.49}, false, 0},
        {"0.1 + 0.2 against 0.3", {{0.1, false}, {0.2, false}}, 0, {0.3}, true, 0.3},
        {"a void line is not due", {{4.5, false}, {3, true}}, 0, {4.5}, true, 4.5},
        {"wholly discounted", {{4.5, false}}, 100, {}, true, 4.5},
        {"a refund counts against the tenders", {{4.5, false}}, 0, {6, -2}, false, 0},
        // The subtotal stays that of the lines: the discount is counted once, by the percentage.
        {"half off", {{4.5, false}, {3.5, false}}, 50, {4}, true, 8},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string tid = "settle-" + std::to_string(++n);
        // The subtotal is left unset, so the figure checked after a close has to come from the
        // lines.
        TicketsObject t;
        t.ticketId = tid;
        t.ticketType = "takeout";
        t.ticketStatus = "UNPAID";
        t.discount = c.discount;
        t.customerId = "c-5";
        ASSERT_TRUE(db().putLocal(t).ok());
        int k = 0;
        for (const auto& [price, voided] : c.lines) {
            OrderObject o;
            o.orderId = tid + "-" + std::to_string(++k);
            o.ticketId = tid;
            o.productId = 1;
            o.productCount = 1;
            o.tempRate = price;
            o.voidItem = voided ? 1 : 0;
            ASSERT_TRUE(db().putLocal(o).ok());
        }
        for (double amount : c.recorded) {
            PaymentRecordObject r;
            r.recordId = tid + "-r" + std::to_string(++k);
            r.name = "Cash";
            r.amount = amount;
            r.ticketId = tid;
            ASSERT_TRUE(data->payments().insertPaymentRecord(r).ok());
        }
        // Runs over the tickets of earlier cases too. Those are either closed already or still
        // short, so the count returned is that of this case's ticket: 1 or 0.
        auto closed = data->payments().settleTickets();
        ASSERT_TRUE(closed.ok()) << c.what;
        const TicketsObject after = *data->tickets().getTicketById(tid);
        EXPECT_EQ(after.ticketStatus, c.closes ? "PAID" : "UNPAID") << c.what;
        EXPECT_EQ(*closed, c.closes ? 1 : 0) << c.what;
        if (c.closes) {
            EXPECT_DOUBLE_EQ(after.subtotal, c.subtotal) << c.what;
            EXPECT_EQ(after.customerId, "c-5") << c.what;
            EXPECT_DOUBLE_EQ(after.discount, c.discount) << c.what;
            EXPECT_EQ(data->payments().getPaymentRecordByTicket(tid).size(), c.recorded.size()) << c.what << ": a close books nothing";
        }
    }
    EXPECT_EQ(stored().ticketStatus, "UNPAID") << "the unpaid ticket of the fixture is still due";
}

TEST_F(Tenders, SplitByItemsPaysLinesUnitByUnit) {
    auto lines = data->tickets().getTickets(id);
    ASSERT_EQ(lines.size(), 2u);
    OrderModel coffees = lines[0];
    coffees.voidItem = 1;  // a split clears a void mark left on the line
    // The mark is put on the stored line as well as on the model, so that the split has something
    // to clear in the store.
    OrderObject markedVoid = *data->tickets().getOrderByIdOrder(*coffees.id);
    markedVoid.voidItem = 1;
    ASSERT_TRUE(db().putLocal(markedVoid).ok());

    // First guest: one flat white (with its milk) for 5.00.
    ASSERT_TRUE(data->payments().updateToSplit({{coffees, 1}}).ok());
    // One unit at 4.50 plus the whole 0.50 of milk, which counts once for the line. The second
    // unit then costs only 4.50.
    ASSERT_TRUE(data->payments().tender(tender(5, 5, "UNPAID")).ok());
    auto first = *data->tickets().getOrderByIdOrder(*coffees.id);
    EXPECT_EQ(first.paidcount, 1);
    EXPECT_EQ(first.voidItem, 0);
    EXPECT_EQ(first.isSync, 0);

    // Second guest: a fraction of a unit still takes the whole unit, and the croissant.
    coffees.paidCount = first.paidcount;
    // A line whose id is not in the store is passed over: the call succeeds and the other two
    // lines are still marked.
    OrderModel notStored = lines[1];
    notStored.id = "gone";
    ASSERT_TRUE(data->payments().updateToSplit({{coffees, 0.2}, {lines[1], 1}, {notStored, 1}}).ok());
    ASSERT_TRUE(data->payments().tender(tender(7.5, 12.5, "PAID", "EFTPOS")).ok());
    EXPECT_EQ(data->tickets().getOrderByIdOrder(*coffees.id)->paidcount, 2);
    EXPECT_EQ(data->tickets().getOrderByIdOrder(*lines[1].id)->paidcount, 1);
    EXPECT_EQ(stored().ticketStatus, "PAID");
    int64_t cents = 0;
    // The two guests paid 5.00 and 7.50, which must add up to the subtotal of 12.50 with no cent
    // lost between them.
    for (const auto& r : records()) cents += toCents(r.amount);
    EXPECT_EQ(cents, toCents(stored().subtotal));
    test::spin(60);
    // One frame from the first split and two from the second; the line that is not stored sends
    // none.
    EXPECT_EQ(relay.count("ORDER"), 3);

    EXPECT_EQ(data->payments().updateToSplit({{coffees, std::nan("")}}).error().code, Error::Code::Invalid);
}

TEST_F(Tenders, EqualSplitRowsAreKeptPerTicketAndRelayed) {
    std::vector<PaymentSplitModel> rows;
    for (int i = 0; i < 3; ++i) {
        PaymentSplitModel r;
        r.total_value = 12.5;
        // Three equal parts of 4.17 would make 12.51, so the last row takes the cent less: 4.17 +
        // 4.17 + 4.16 = 12.50.
        r.splitted_value = i < 2 ? 4.17 : 4.16;
        r.split_count = 3;
        r.ticket_id = id;
        rows.push_back(r);
    }
    ASSERT_TRUE(data->payments().updatepaymentSplitIntoDb(rows).ok());
    // An empty list is accepted and is not a request to delete: the three rows stay, and the frame
    // count further down shows that nothing is sent for it.
    ASSERT_TRUE(data->payments().updatepaymentSplitIntoDb({}).ok());
    auto kept = data->payments().getSplitPaymentRecords(id);
    ASSERT_EQ(kept.size(), 3u);
    int64_t cents = 0;
    for (const auto& r : kept) cents += toCents(r.splitted_value);
    EXPECT_EQ(cents, toCents(12.5));

    // The first part is paid: its row comes back marked and takes its own place.
    ASSERT_TRUE(data->payments().tender(tender(4.17, 4.17, "UNPAID")).ok());
    // The row has to be one read back from the store. That way the update replaces it, and the
    // ticket still has three rows instead of four.
    kept[0].paid = true;
    ASSERT_TRUE(data->payments().updatepaymentSplitIntoDb({kept[0]}).ok());
    kept = data->payments().getSplitPaymentRecords(id);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_TRUE(kept[0].paid);
    EXPECT_FALSE(kept[1].paid);
    EXPECT_TRUE(data->payments().getSplitPaymentRecords("other").empty());

    test::spin(60);
    // One frame for the first save and one for the paid row. The second carries three rows
    // although only one was passed in.
    ASSERT_EQ(relay.count("PAYMENT_SPLIT"), 2);
    for (const auto& f : relay.frames) {
        if (f.event == "PAYMENT_SPLIT") {
            EXPECT_EQ(f.data.at("data").size(), 3u) << "a relay sends all the ticket's rows";
        }
    }

    relay.frames.clear();
    ASSERT_TRUE(data->payments().deleteAllPaymentSplitFromDB(id).ok());
    EXPECT_TRUE(data->payments().getSplitPaymentRecords(id).empty());
    data->relay().relaySplitPaymentToOtherPos(id);
    test::spin(60);
    EXPECT_EQ(relay.count("PAYMENT_SPLIT"), 0) << "a ticket without rows sends nothing";
}

// Recovering a card payment can be repeated: the ticket and the reference together identify the
// payment, so a second call with the same pair succeeds without writing.
TEST_F(Tenders, RecoveredCardPaymentIsBookedOncePerReference) {
    struct Case {
        const char* what;
        double amount;
        const char* reference;
        int recordsAfterTwoCalls;
    };
    const std::vector<Case> cases = {
        {"with an amount", 12.5, "TXN-1", 1},
        {"a second reference is a second payment", 12.5, "TXN-2", 1},
        {"nothing to record", 0, "TXN-3", 0},
    };
    for (const auto& c : cases) {
        auto made = create(ticket({line(2, 1, 12.5)}));
        ASSERT_TRUE(made.ok());
        // The first two cases sell the same cart, so without this step the second sale could be
        // taken for a repeat of the first.
        clock.advance(2000);
        ASSERT_TRUE(data->payments().updateFailedTicketPayment(c.amount, *made, std::string(c.reference)).ok()) << c.what;
        const TicketsObject once = *data->tickets().getTicketById(*made);
        // Time moves on between the calls, so it is the reference and not an equal timestamp that
        // makes the second one a repeat.
        clock.advance(1000);
        ASSERT_TRUE(data->payments().updateFailedTicketPayment(c.amount, *made, std::string(c.reference)).ok()) << c.what;
        const TicketsObject twice = *data->tickets().getTicketById(*made);
        // A recovery with nothing charged books nothing: the ticket stays as it was.
        EXPECT_EQ(twice.ticketStatus, c.amount > 0 ? "PAID" : "UNPAID") << c.what;
        EXPECT_EQ(twice.transId, once.transId) << c.what << ": the second call wrote the ticket again";
        auto recs = data->payments().getPaymentRecordByTicket(*made);
        ASSERT_EQ(recs.size(), static_cast<size_t>(c.recordsAfterTwoCalls)) << c.what;
        for (const auto& r : recs) {
            EXPECT_EQ(r.name, "EFTPOS");
            EXPECT_DOUBLE_EQ(r.amount, c.amount);
            EXPECT_EQ(r.credit, 1);
        }
    }
    // The same reference on another ticket is that ticket's own payment.
    auto other = create(ticket({line(3, 1, 3.5)}));
    ASSERT_TRUE(other.ok());
    // TXN-1 was already booked on the ticket of the first case. A lookup by reference alone would
    // take this payment for a repeat and lose it.
    ASSERT_TRUE(data->payments().updateFailedTicketPayment(3.5, *other, std::string("TXN-1")).ok());
    EXPECT_EQ(data->payments().getPaymentRecordByTicket(*other).size(), 1u);

    // The unknown ticket is refused before a record is made, so no payment is left pointing at a
    // ticket that does not exist.
    EXPECT_EQ(data->payments().updateFailedTicketPayment(1, "not-here", std::string("TXN-9")).error().code, Error::Code::NotFound);
    EXPECT_TRUE(data->payments().getPaymentRecordByTicket("not-here").empty());
}

TEST_F(Tenders, RecordLookups) {
    PaymentRecordObject r;
    r.recordId = "acc-1";
    r.name = "Customer";
    r.amount = -10;
    r.customerId = "c-2";
    // The insert returns the key that getPaymentRecordByLastId takes, which is not the recordId.
    // The local name hides the fixture's stored() for the rest of this test.
    auto stored = data->payments().insertPaymentRecord(r);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(data->payments().getPaymentRecordByLastId(*stored)->recordId, "acc-1");
    EXPECT_FALSE(data->payments().getPaymentRecordByLastId(*stored + 100).has_value());
    ASSERT_EQ(data->payments().getPaymentRecordsByCustomer("c-2").size(), 1u);
    // The same record id replaces the stored record.
    r.amount = -12;
    ASSERT_TRUE(data->payments().insertPaymentRecord(r).ok());
    ASSERT_EQ(data->payments().getPaymentRecordsByCustomer("c-2").size(), 1u);
    EXPECT_DOUBLE_EQ(data->payments().getPaymentRecordsByCustomer("c-2")[0].amount, -12);
    // The record already exists with -12, so the NaN has to be refused on the replacing path as
    // well.
    r.amount = std::nan("");
    EXPECT_EQ(data->payments().insertPaymentRecord(r).error().code, Error::Code::Invalid);
}

}  // namespace
