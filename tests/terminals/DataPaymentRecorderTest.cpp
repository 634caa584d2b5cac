#include "data/DataFixture.h"

#include "terminals/DataPaymentRecorder.h"
#include "sales/PaymentRecordObject.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class DataPaymentRecorderTest : public DataTest {
protected:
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
        clock.advance(1000);
    }
    const TicketsObject t = *awaitTask(recorder.ticketById(id));
    EXPECT_EQ(t.ticketStatus, "PAID");
    EXPECT_DOUBLE_EQ(t.paid, 9);
    const auto records = data->payments().getPaymentRecordByTicket(id);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "EFTPOS");
    EXPECT_DOUBLE_EQ(records[0].amount, 9);

    p.ticketId = "gone";
    EXPECT_EQ(awaitTask(recorder.settleInterruptedPayment(p)).error().code, Error::Code::NotFound);
    EXPECT_FALSE(awaitTask(recorder.ticketById("gone")).has_value());
    EXPECT_EQ(db().query<PaymentRecordObject>().count(), 1);
}

TEST_F(DataPaymentRecorderTest, ACardFeeLandsOnItsTicketOrIsAnError) {
    DataPaymentRecorder recorder(*data);
    ASSERT_TRUE(awaitTask(recorder.updateTicketParams(0, "Card fee", 0, 1.5, id)).ok());
    const TicketsObject t = *data->tickets().getTicketById(id);
    EXPECT_DOUBLE_EQ(t.surcharge, 1.5);
    EXPECT_EQ(t.discountReason, "Card fee");
    EXPECT_EQ(t.isSync, 0);
    EXPECT_EQ(awaitTask(recorder.updateTicketParams(0, "Card fee", 0, 1.5, "gone")).error().code, Error::Code::NotFound);
}

}  // namespace
