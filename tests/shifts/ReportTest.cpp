#include <gtest/gtest.h>

#include "data/DataFixture.h"
#include "shifts/Report.h"

namespace vorn::test {
namespace {

constexpr int64_t kMine = 7, kOther = 8;

TicketsObject ticket(const char* id, int64_t terminal, const char* status, double subtotal, double paid, int64_t createAt, int64_t payAt,
                     std::optional<int64_t> guest, double surcharge = 0, double gratuity = 0, double discount = 0) {
    TicketsObject t;
    t.ticketId = id;
    t.terminalId = terminal;
    t.ticketStatus = status;
    t.subtotal = subtotal;
    t.paid = paid;
    t.createAt = createAt;
    t.payAt = payAt;
    t.guest = guest;
    t.surcharge = surcharge;
    t.gratuity = gratuity;
    t.discount = discount;
    return t;
}

OrderObject line(const char* ticketId, double rate, double count, double discountPercent = 0, bool voided = false,
                 const char* combo = nullptr) {
    OrderObject l;
    l.ticketId = ticketId;
    l.tempRate = rate;
    l.productCount = count;
    l.rateOfDiscount = discountPercent;
    l.voidItem = voided ? 1 : 0;
    if (combo) l.comboBatchId = combo;
    return l;
}

PaymentRecordObject pay(const char* recordId, const char* name, double amount, int64_t terminal, std::optional<std::string> ticketId,
                        int64_t refund = 0) {
    PaymentRecordObject p;
    p.recordId = recordId;
    p.name = name;
    p.amount = amount;
    p.terminalId = terminal;
    p.ticketId = std::move(ticketId);
    p.refund = refund;
    p.date = 1500;
    return p;
}

// A small evening worked by hand: period [1000, 2000]; terminal 7 is ours, 8 another.
//   T1 (7, PAID)    100.00 +10 % surcharge +5 % gratuity -20 % discount = 95.00; a line of 2 x 50.00 at 10 % off,
//                   a voided line of 5.00; 2 guests.
//   T2 (8, PAID)    40.00; a combo line of 2 x 20.00 at 25 % off.
//   T3 (7, LATER)   30.00, 10.00 paid.   T4 (7, VOID) 12.00 with its line voided.   T5 (7, UNPAID) 8.00.
//   T6 (7, REFUND)  25.00 created before the period, paid back in it in full.
ReportRows evening() {
    ReportRows r;
    const auto T1 = ticket("T1", kMine, "PAID", 100, 95, 1100, 1200, 2, 10, 5, 20);
    const auto T2 = ticket("T2", kOther, "PAID", 40, 40, 1300, 1400, std::nullopt);
    const auto T3 = ticket("T3", kMine, "LATER", 30, 10, 1500, 1500, std::nullopt);
    const auto T4 = ticket("T4", kMine, "VOID", 12, 0, 1600, 1600, std::nullopt);
    const auto T5 = ticket("T5", kMine, "UNPAID", 8, 0, 1700, 1700, 1);
    const auto T6 = ticket("T6", kMine, "REFUND", 25, 0, 900, 1800, 1);
    r.paidInPeriod = {T1, T2, T3, T4, T5, T6};
    r.createdInPeriod = {T1, T2, T3, T4, T5};
    r.lines["T1"] = {line("T1", 50, 2, 10), line("T1", 5, 1, 0, true)};
    r.lines["T2"] = {line("T2", 20, 2, 25, false, "combo-1")};
    r.lines["T4"] = {line("T4", 12, 1, 0, true)};
    auto cashOut = pay("P2", "EFTPOS", 45, kMine, "T1");
    cashOut.cashOut = 20;
    auto accountCharge = pay("P9", "Customer", -12, kMine, std::nullopt);
    accountCharge.customerId = "C1";
    auto topUp = pay("P10", "Cash", 30, kMine, std::nullopt);
    topUp.credit = 1;
    topUp.customerId = "C2";
    auto cashIn = pay("32341", "CashInRecord", 100, kMine, std::nullopt);
    r.payments = {pay("P1", "Cash", 50, kMine, "T1"),
                  cashOut,
                  pay("P3", "Voucher Card", 40, kOther, "T2"),
                  pay("P4", "Cash", 10, kMine, "T3"),
                  pay("P5", "Cash", -25, kMine, "T6", 1),       // the whole refund of T6
                  pay("P6", "EFTPOS", -15, kOther, "T2", 1),    // part of T2 given back
                  pay("P7", "REFUND", 5, kMine, std::nullopt),  // a refund kept under its own name
                  pay("P8", "Customer", 12, kMine, "T5"),       // charged to an account
                  accountCharge,
                  topUp,
                  pay("VA123", "Cash", 20, kMine, std::nullopt),  // a voucher sold for cash
                  cashIn};
    r.cashMoves = {cashIn, pay("32342", "CashInRecord", -40, kMine, std::nullopt)};
    r.drawers.resize(2);
    return r;
}

TEST(Report, FiguresOfAnEveningWorkedByHand) {
    const ReportTotals t = Report::aggregate(evening(), kMine);
    struct Figure {
        const char* name;
        int64_t got, want;  // cents
    };
    const std::vector<Figure> figures = {
        // sales, discounts, surcharge and gratuity
        {"terminalSubtotal", t.terminalSubtotal, 13800},
        {"terminalSalesTotal", t.terminalSalesTotal, 13300},
        {"terminalSurcharge", t.terminalSurcharge, 1000},
        {"terminalGratuity", t.terminalGratuity, 500},
        {"terminalDiscount", t.terminalDiscount, 2000},
        {"grossSales", t.grossSales, 23000},
        {"paidGrossSales", t.paidGrossSales, 23800},
        {"surchargeTotal", t.surchargeTotal, 1000},
        {"gratuityTotal", t.gratuityTotal, 500},
        {"discountTotal", t.discountTotal, 4000},
        {"comboDiscount", t.comboDiscount, 1000},
        // refunds count once: net = 173.00 of tickets less 45.00 given back
        {"netSales", t.netSales, 12800},
        {"refunds", t.refunds, -4500},
        {"terminalRefunds", t.terminalRefunds, -3000},
        // voids
        {"voidTotal", t.voidTotal, 1700},
        {"terminalVoidTotal", t.terminalVoidTotal, 1700},
        // balances
        {"unpaidTotal", t.unpaidTotal, 800},
        {"terminalUnpaidTotal", t.terminalUnpaidTotal, 800},
        {"payLaterTotal", t.payLaterTotal, 2000},
        {"terminalPayLaterTotal", t.terminalPayLaterTotal, 2000},
        // tenders by type
        {"cash", t.cash, 8500},
        {"terminalCash", t.terminalCash, 8500},
        {"eftpos", t.eftpos, 3000},
        {"terminalEftpos", t.terminalEftpos, 4500},
        {"eftposCashOut", t.eftposCashOut, 2000},
        {"paymentSum", t.paymentSum, 15000},
        {"terminalPaymentSum", t.terminalPaymentSum, 12500},
        {"voucherSales", t.voucherSales, 2000},
        // cash in and out
        {"cashInTotal", t.cashInTotal, 10000},
        {"cashOutTotal", t.cashOutTotal, 4000},
        // counts
        {"ticketCount", t.ticketCount, 5},
        {"terminalTicketCount", t.terminalTicketCount, 4},
        {"terminalGuests", t.terminalGuests, 4},
        {"drawerOpenings", static_cast<int64_t>(t.drawerOpenings.size()), 2},
    };
    for (const auto& f : figures) EXPECT_EQ(f.got, f.want) << f.name;
    EXPECT_EQ(t.voidCount, 1) << "a void ticket's lines add value, not quantity";
    EXPECT_EQ(t.terminalVoidCount, 2);
    using Named = std::vector<std::pair<std::string, int64_t>>;
    EXPECT_EQ(t.otherPayments, (Named{{"Voucher Card", 4000}}));
    EXPECT_EQ(t.terminalOtherPayments, Named{});
    ASSERT_EQ(t.terminalVoidTickets.size(), 1u);
    EXPECT_EQ(t.terminalVoidTickets[0].ticketId, "T4");
    ASSERT_EQ(t.terminalPayLaterTickets.size(), 1u);
    EXPECT_EQ(t.terminalPayLaterTickets[0].ticketId, "T3");
    ASSERT_EQ(t.accountCredits.size(), 1u);
    EXPECT_EQ(t.accountCredits[0].recordId, "P10");
    ASSERT_EQ(t.accountPayments.size(), 1u);
    EXPECT_EQ(t.accountPayments[0].amount, 12);

    // The other terminal sees its own side; the venue figures stay the same.
    const ReportTotals other = Report::aggregate(evening(), kOther);
    EXPECT_EQ(other.terminalSubtotal, 4000);
    EXPECT_EQ(other.terminalEftpos, -1500) << "only the part given back was EFTPOS there";
    EXPECT_EQ(other.terminalRefunds, -1500);
    EXPECT_EQ(other.terminalPaymentSum, 2500);
    EXPECT_EQ(other.terminalGuests, 1);
    EXPECT_EQ((Named{{"Voucher Card", 4000}}), other.terminalOtherPayments);
    EXPECT_EQ(other.paymentSum, t.paymentSum);
    EXPECT_EQ(other.grossSales, t.grossSales);

    const ReportTotals none = Report::aggregate(ReportRows{}, kMine);
    EXPECT_EQ(none.ticketCount, 0);
    EXPECT_EQ(none.paymentSum, 0);
    EXPECT_TRUE(none.otherPayments.empty());
}

// Card cash-outs hand cash out of this terminal's drawer: a cash-out alone (an EFTPOS record of 0 with its
// cash-out) and one on a card sale. They are their own figure, and no account credit.
TEST(Report, CardCashOutsAreTheirOwnFigure) {
    ReportRows r;
    auto alone = pay("P2", "EFTPOS", 0, kMine, std::nullopt);
    alone.cashOut = 20;
    alone.credit = 1;
    auto withSale = pay("P3", "EFTPOS", 30, kMine, "T1");
    withSale.cashOut = 10;
    auto elsewhere = pay("P4", "EFTPOS", 0, kOther, std::nullopt);
    elsewhere.cashOut = 5;
    elsewhere.credit = 1;
    r.payments = {pay("P1", "Cash", 50, kMine, "T1"), alone, withSale, elsewhere};
    const ReportTotals t = Report::aggregate(r, kMine);
    EXPECT_EQ(t.terminalCash, 5000);
    EXPECT_EQ(t.terminalEftposCashOut, 3000);
    EXPECT_EQ(t.eftposCashOut, 3500);
    EXPECT_EQ(t.terminalEftpos, 3000);
    EXPECT_EQ(expectedCash(t), 2000);
    EXPECT_TRUE(t.accountCredits.empty()) << "a cash-out credits no customer's account";
}

// The cash key books "Cash"; a stored payment type may spell it "CASH" (a cash refund through "Others"
// books under it). Both are the drawer's cash, counted there once and not again among the other types.
TEST(Report, CashUnderEitherSpellingIsCountedOnce) {
    ReportRows r;
    r.payments = {pay("P1", "Cash", 50, kMine, "T1"), pay("P2", "CASH", -9, kMine, "T1", 1), pay("P3", "CASH", 12, kMine, "T2")};
    const ReportTotals t = Report::aggregate(r, kMine);
    EXPECT_EQ(t.terminalCash, 5300);
    EXPECT_EQ(t.cash, 5300);
    EXPECT_EQ(expectedCash(t), 5300);
    EXPECT_TRUE(t.otherPayments.empty());
    EXPECT_TRUE(t.terminalOtherPayments.empty());
    EXPECT_EQ(t.terminalRefunds, -900);
    EXPECT_EQ(t.terminalPaymentSum, 5300);
}

// The reads take the period with both ends, every line of the tickets in it at once, and nothing outside.
class ReportReadTest : public DataTest {};

TEST_F(ReportReadTest, ThePeriodsRowsAreReadWithTheirLines) {
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        auto made = create(ticket({line(1, 2, 4.5), line(2, 1, 3.0)}));
        ASSERT_TRUE(made.ok());
        ids.push_back(*made);
        clock.advance(1000);
    }
    const auto first = data->tickets().getTicketById(ids[0]).value();
    const auto last = data->tickets().getTicketById(ids[2]).value();
    auto rows = Report::read(*data, first.createAt, last.createAt - 1);
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(rows->createdInPeriod.size(), 2u) << "the end is the last millisecond counted";
    EXPECT_EQ(rows->lines.size(), 2u);
    EXPECT_EQ(rows->lines[ids[0]].size(), 2u);
    auto all = Report::getRecords(*data, first.createAt, last.createAt, kTerminal);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->ticketCount, 3);
    EXPECT_EQ(all->grossSales, 3 * 1200);
}

}  // namespace
}  // namespace vorn::test
