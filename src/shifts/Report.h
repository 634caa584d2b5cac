#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "sales/DrawerObject.h"
#include "sales/OrderObject.h"
#include "sales/PaymentRecordObject.h"
#include "sales/TicketsObject.h"
#include "shifts/ReportTerminal.h"

namespace vorn {

class DatabaseController;

// The figures of a period from this terminal's sales records, in whole cents: once for the venue (tickets
// by creation time) and once for one terminal (tickets by pay time). A refund is a negative amount and is
// counted once wherever it shows: in its tender, in the payment sum and in the refunds.
struct ReportTotals {
    int64_t terminalSalesTotal = 0;
    int64_t grossSales = 0;
    int64_t terminalSubtotal = 0;
    int64_t comboDiscount = 0;
    int64_t payLaterTotal = 0;
    int64_t unpaidTotal = 0;
    int64_t netSales = 0;
    int64_t terminalGratuity = 0;
    int64_t gratuityTotal = 0;
    int64_t terminalDiscount = 0;
    int64_t discountTotal = 0;
    int64_t terminalSurcharge = 0;
    int64_t surchargeTotal = 0;
    int64_t ticketCount = 0;
    int64_t terminalUnpaidTotal = 0;
    int64_t terminalPayLaterTotal = 0;
    int64_t terminalCash = 0;
    int64_t cash = 0;
    int64_t terminalEftpos = 0;
    int64_t eftpos = 0;
    int64_t eftposCashOut = 0;
    int64_t terminalEftposCashOut = 0;  // the cash the terminal's card cash-outs handed out of its drawer
    int64_t terminalVoidTotal = 0;
    int64_t voidTotal = 0;
    double terminalVoidCount = 0;  // quantities, which may be fractions (weighed goods)
    double voidCount = 0;
    int64_t terminalRefunds = 0;
    int64_t terminalPaymentSum = 0;
    int64_t paymentSum = 0;
    int64_t refunds = 0;
    int64_t terminalGuests = 0;
    std::vector<TicketsObject> terminalVoidTickets;
    std::vector<std::pair<std::string, int64_t>> terminalOtherPayments;  // in the order first paid
    std::vector<std::pair<std::string, int64_t>> otherPayments;
    std::vector<DrawerObject> drawerOpenings;
    int64_t terminalTicketCount = 0;
    int64_t cashInTotal = 0;
    int64_t cashOutTotal = 0;
    int64_t voucherSales = 0;
    std::vector<TicketsObject> terminalPayLaterTickets;
    std::vector<PaymentRecordObject> accountCredits;
    std::vector<PaymentRecordObject> accountPayments;  // amounts as positive values
    int64_t paidGrossSales = 0;
};

// The cash a terminal's drawer should have taken in over the period, besides its float and cash movements:
// its cash takings less what its card cash-outs handed out.
inline int64_t expectedCash(const ReportTotals& t) { return t.terminalCash - t.terminalEftposCashOut; }

// What one aggregation reads: the tickets paid in the period and those created in it (any status), the
// lines of all of them, the payments by date, the drawer openings and the cash movements.
struct ReportRows {
    std::vector<TicketsObject> paidInPeriod;
    std::vector<TicketsObject> createdInPeriod;
    std::map<std::string, std::vector<OrderObject>> lines;  // by ticket id
    std::vector<PaymentRecordObject> payments;
    std::vector<DrawerObject> drawers;
    std::vector<PaymentRecordObject> cashMoves;
};

// The figures of one terminal of the account over a report's period.
struct TerminalBlock {
    ReportTerminal terminal;
    ReportTotals totals;
};

class Report {
public:
    // "Average Heads": guests per ticket with one decimal, "0" with no ticket.
    static std::string averageHeads(int64_t guests, int64_t tickets);
    // The rows of [fromMs, toMs] (both ends included) in a few range reads and batched line reads.
    static Result<ReportRows> read(DatabaseController& data, int64_t fromMs, int64_t toMs);
    // The figures for the venue and for `terminalId`; pure.
    static ReportTotals aggregate(const ReportRows& rows, int64_t terminalId);
    static Result<ReportTotals> getRecords(DatabaseController& data, int64_t fromMs, int64_t toMs, int64_t terminalId);
};

}  // namespace vorn
