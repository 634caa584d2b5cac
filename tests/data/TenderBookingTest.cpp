#include "DataFixture.h"

#include "core/Money.h"
#include "sales/PaymentRecordObject.h"
#include "sales/PaymentSplitModel.h"
#include "base/BaseSettings.h"

using namespace vorn;
using namespace vorn::test;

namespace {

// A takeout ticket of two flat whites (9.00) and a croissant (3.00), 12.00 due, split in two equal parts.
class TenderBookingTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        pref->set(key::STAFF_ID, "3");
        auto made = create(ticket({line(1, 2, 4.5), line(2, 1, 3)}));
        ASSERT_TRUE(made.ok());
        id = *made;
        for (int i = 0; i < 2; ++i) {
            PaymentSplitModel part;
            part.total_value = 12;
            part.splitted_value = 6;
            part.split_count = 2;
            part.ticket_id = id;
            parts.push_back(part);
        }
        ASSERT_TRUE(data->payments().updatepaymentSplitIntoDb(parts).ok());
        parts = data->payments().getSplitPaymentRecords(id);
        test::spin(60);
        relay.frames.clear();
        clock.advance(1000);
    }
    // The first flat white paid by card as the first of the two parts.
    TenderBooking firstPart(const std::string& ticketId, std::optional<std::string> reference) {
        TenderBooking b;
        b.payment.ticketId = ticketId;
        b.payment.amount = 6;
        b.payment.paymentType = "EFTPOS";
        b.reference = std::move(reference);
        b.paidLines = {{data->tickets().getTickets(id).at(0), 1}};
        b.splitParts = parts;
        b.splitParts[0].paid = true;
        return b;
    }
    int64_t paidCount(size_t line) { return linesOf(id).at(line).paidcount; }

    std::string id;
    std::vector<PaymentSplitModel> parts;
};

TEST_F(TenderBookingTest, TheTicketItsRecordLinesAndPartsAreStoredTogether) {
    ASSERT_TRUE(data->payments().bookTender(firstPart(id, std::string("TXN-1"))).ok());
    const TicketsObject t = *data->tickets().getTicketById(id);
    EXPECT_EQ(t.ticketStatus, "UNPAID");
    EXPECT_DOUBLE_EQ(t.paid, 6);
    auto records = data->payments().getPaymentRecordByTicket(id);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "EFTPOS");
    EXPECT_EQ(records[0].recordId, TicketPayments::recoveryRecordId(kTerminal, id, "TXN-1"));
    EXPECT_EQ(paidCount(0), 1);
    EXPECT_EQ(paidCount(1), 0);
    auto stored = data->payments().getSplitPaymentRecords(id);
    ASSERT_EQ(stored.size(), 2u) << "the parts take their own places";
    EXPECT_TRUE(stored[0].paid);
    EXPECT_FALSE(stored[1].paid);
    test::spin(60);
    EXPECT_EQ(relay.count("TICKET"), 1);
    EXPECT_EQ(relay.count("PAYMENT_RECORD"), 1);
    EXPECT_EQ(relay.count("ORDER"), 1);
    EXPECT_EQ(relay.count("PAYMENT_SPLIT"), 1);

    // A start-up recovery of the same card transaction finds it booked and books nothing more.
    ASSERT_TRUE(data->payments().updateFailedTicketPayment(6, id, std::string("TXN-1")).ok());
    EXPECT_EQ(data->payments().getPaymentRecordByTicket(id).size(), 1u);
}

TEST_F(TenderBookingTest, ATenderThatCannotBeBookedStoresNothingOfIt) {
    struct Case {
        const char* what;
        TenderBooking booking;
        Error::Code code;
    };
    TenderBooking badPart = firstPart(id, std::nullopt);
    badPart.splitParts[1].splitted_value = std::nan("");
    TenderBooking badUnits = firstPart(id, std::nullopt);
    badUnits.paidLines[0].second = -1;
    ASSERT_TRUE(data->payments().bookTender(firstPart(id, std::string("TXN-1"))).ok());
    const TicketsObject before = *data->tickets().getTicketById(id);
    test::spin(60);
    relay.frames.clear();

    const std::vector<Case> cases = {
        {"the ticket is gone", firstPart("gone", std::string("TXN-2")), Error::Code::NotFound},
        {"the same card transaction again", firstPart(id, std::string("TXN-1")), Error::Code::Conflict},
        {"a part that is no number", badPart, Error::Code::Invalid},
        {"negative units", badUnits, Error::Code::Invalid},
    };
    for (const auto& c : cases) {
        auto st = data->payments().bookTender(c.booking);
        ASSERT_FALSE(st.ok()) << c.what;
        EXPECT_EQ(st.error().code, c.code) << c.what;
        EXPECT_EQ(data->tickets().getTicketById(id)->transId, before.transId) << c.what;
        EXPECT_EQ(data->payments().getPaymentRecordByTicket(id).size(), 1u) << c.what;
        EXPECT_EQ(paidCount(0), 1) << c.what << ": the line's paid count moved";
        EXPECT_FALSE(data->payments().getSplitPaymentRecords(id)[1].paid) << c.what;
        EXPECT_TRUE(data->payments().getPaymentRecordByTicket("gone").empty()) << c.what;
    }
    test::spin(60);
    EXPECT_TRUE(relay.frames.empty());
}

}  // namespace

// Two screens over one ticket: this one read it before the other booked a tender. Its own figures are
// stale, so the paid total and "PAID" come from what is stored when the tender is booked.
TEST_F(TenderBookingTest, ATenderAddsToTheStoredPaidTotalNotToTheScreensOwn) {
    struct Case {
        const char* what;
        double elsewhere;  // booked by the other screen first
        double amount;     // this screen's tender; it read a paid total of 0
        const char* said;  // the status this screen asks for from its own figures
        double paidAfter;
        const char* statusAfter;
    };
    const std::vector<Case> cases = {
        {"full tender over a part paid elsewhere", 5, 12, "PAID", 17, "PAID"},
        {"part tender that the other part completes", 7, 5, "UNPAID", 12, "PAID"},
        {"part tender beside a smaller part", 3, 5, "UNPAID", 8, "UNPAID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.advance(2000);  // not the same cart sent twice in a second
        auto made = create(ticket({line(1, 2, 4.5), line(2, 1, 3)}));
        ASSERT_TRUE(made.ok()) << made.error().message;
        TenderBooking other;
        other.payment.ticketId = *made;
        other.payment.amount = c.elsewhere;
        other.payment.paymentType = "Cash";
        ASSERT_TRUE(data->payments().bookTender(other).ok());

        TenderBooking mine = other;
        mine.payment.amount = c.amount;
        mine.payment.paymentType = "EFTPOS";
        ASSERT_TRUE(data->payments().bookTender(mine).ok());
        const TicketsObject t = *data->tickets().getTicketById(*made);
        EXPECT_DOUBLE_EQ(t.paid, c.paidAfter);
        EXPECT_EQ(t.ticketStatus, c.statusAfter);
    }
}

// The start-up recovery books what the card took on the ticket as it is stored now: the record's paid
// total was read when the card was charged.
TEST_F(TenderBookingTest, ARecoveredCardPaymentAddsToTheStoredPaidTotal) {
    TenderBooking cash;
    cash.payment.ticketId = id;
    cash.payment.amount = 4;
    cash.payment.paymentType = "Cash";
    ASSERT_TRUE(data->payments().bookTender(cash).ok());
    // The card payment of 8 was started when nothing was paid: its record says 8 paid, 4 still due.
    ASSERT_TRUE(data->payments().updateFailedTicketPayment(8, id, std::string("4567890")).ok());
    const TicketsObject t = *data->tickets().getTicketById(id);
    EXPECT_DOUBLE_EQ(t.paid, 12);
    EXPECT_EQ(t.ticketStatus, "PAID");
}
