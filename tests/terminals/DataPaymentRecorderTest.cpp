/*
 * Settles interrupted card payments through DataPaymentRecorder on a test database and reads back
 * what was stored. A payment goes either to a ticket or, when its ticket id is built by
 * accountPaymentTicket, to a customer's credit. Both paths are run three times with the same
 * reference, because the recovery may repeat after a stop, and must leave a single payment record.
 * Unknown tickets and customers have to come back as NotFound.
 */
#include "data/DataFixture.h"

#include "data/TicketPayments.h"
#include "sales/PaymentRecordObject.h"
#include "terminals/DataPaymentRecorder.h"
#include "venue/CustomerObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class DataPaymentRecorderTest : public DataTest {
protected:
    // The ticket's one line is built from 2 and 4.5, so the 9 paid in the first test covers it in
    // full. Its id is kept because the tests reach the ticket through it.
    void SetUp() override {
        DataTest::SetUp();
        auto made = create(ticket({line(1, 2, 4.5)}));
        ASSERT_TRUE(made.ok());
        id = *made;
    }
    std::string id;
};

TEST_F(DataPaymentRecorderTest, AnInterruptedPaymentIsBookedOnceWhateverTheRestarts) {
    DataPaymentRecorder recorder(*data);
    InterruptedPayment p;
    p.ticketId = id;
    p.paidTotal = 9;
    p.amount = 9;
    p.ticketStatus = "PAID";
    p.reference = "1234567";
    p.terminalKind = "EFTPOS";
    // The recovery stopped after booking but before marking the payment complete, and runs again.
    for (int run = 0; run < 3; ++run) {
        Status booked = awaitTask(recorder.settleInterruptedPayment(p));
        ASSERT_TRUE(booked.ok()) << booked.error().message;
        // Moving the clock between runs makes a record matched by its time show up as a second
        // one; only the unchanged payment data can tie the runs together.
        clock.advance(1000);
    }
    const TicketsObject t = *awaitTask(recorder.ticketById(id));
    EXPECT_EQ(t.ticketStatus, "PAID");
    EXPECT_DOUBLE_EQ(t.paid, 9);
    const auto records = data->payments().getPaymentRecordByTicket(id);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "EFTPOS");
    EXPECT_DOUBLE_EQ(records[0].amount, 9);

    // The count over the whole table stays at 1, so the refused settlement leaves no record behind
    // that belongs to no ticket.
    p.ticketId = "gone";
    EXPECT_EQ(awaitTask(recorder.settleInterruptedPayment(p)).error().code, Error::Code::NotFound);
    EXPECT_FALSE(awaitTask(recorder.ticketById("gone")).has_value());
    EXPECT_EQ(db().query<PaymentRecordObject>().count(), 1);
}

TEST_F(DataPaymentRecorderTest, ACardFeeLandsOnItsTicketOrIsAnError) {
    DataPaymentRecorder recorder(*data);
    // A discount set meanwhile on another terminal stays: only the surcharge is the card's.
    ASSERT_TRUE(data->updates().adjustTicket(id, {10, std::string("Staff"), std::nullopt, std::nullopt}).ok());
    // The surcharge is written after the discount, so a recorder that saved the ticket with blank
    // or older adjustments would lose the 10 and its reason.
    ASSERT_TRUE(awaitTask(recorder.setSurcharge(1.5, id)).ok());
    const TicketsObject t = *data->tickets().getTicketById(id);
    EXPECT_DOUBLE_EQ(t.surcharge, 1.5);
    EXPECT_DOUBLE_EQ(t.discount, 10);
    EXPECT_EQ(t.discountReason, "Staff");
    EXPECT_EQ(t.isSync, 0);
    EXPECT_EQ(awaitTask(recorder.setSurcharge(1.5, "gone")).error().code, Error::Code::NotFound);
}

}  // namespace

// A card payment into a customer's account is booked as the customer's credit, once per reference, and
// once only when the account payment booked it itself under the same reference before the stop.
TEST_F(DataPaymentRecorderTest, AnInterruptedAccountPaymentIsCreditedOnce) {
    CustomerObject c;
    c.customerId = "c-9";
    c.name = "Ana Lee";
    c.credit = 5;
    c.isDelete = 0;
    ASSERT_TRUE(db().put(c).ok());
    DataPaymentRecorder recorder(*data);
    InterruptedPayment p;
    // The customer travels in the ticket id field, which is how the recorder is told to credit an
    // account instead of paying a ticket.
    p.ticketId = accountPaymentTicket("c-9");
    p.amount = 25;
    p.reference = "7654321";
    p.terminalKind = "EFTPOS";
    for (int run = 0; run < 3; ++run) {
        Status booked = awaitTask(recorder.settleInterruptedPayment(p));
        ASSERT_TRUE(booked.ok()) << booked.error().message;
    }
    // 5 + 25 = 30. Crediting on all three runs would give 80.
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById(std::string("c-9"))->credit, 30);
    auto records = db().query<PaymentRecordObject>().findAll();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "EFTPOS");
    EXPECT_EQ(records[0].credit, 1);
    EXPECT_EQ(records[0].customerId.value_or(""), "c-9");
    EXPECT_FALSE(records[0].ticketId.has_value());
    // The record id is made from the terminal, the customer and the reference, so a repeated run
    // arrives at the same id and can find the earlier booking.
    EXPECT_EQ(records[0].recordId, TicketPayments::accountCardRecordId(records[0].terminalId, "c-9", "7654321"));

    // Booked by the account payment itself before the stop: nothing more.
    PaymentRecordObject own = records[0];
    // Clearing the copied database id makes the insert a new row and not a second write of the
    // first one.
    own.id.reset();
    own.recordId = TicketPayments::accountCardRecordId(own.terminalId, "c-9", "1111111");
    ASSERT_TRUE(data->payments().insertPaymentRecord(own).ok());
    p.reference = "1111111";
    ASSERT_TRUE(awaitTask(recorder.settleInterruptedPayment(p)).ok());
    // The new reference already has its record, so the credit stays at 30; going by the customer's
    // balance alone would have made it 55.
    EXPECT_DOUBLE_EQ(data->customers().getCustomerById(std::string("c-9"))->credit, 30);

    p.ticketId = accountPaymentTicket("nobody");
    EXPECT_EQ(awaitTask(recorder.settleInterruptedPayment(p)).error().code, Error::Code::NotFound);
}
