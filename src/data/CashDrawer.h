#pragma once
#include <string>
#include <vector>

#include "core/Result.h"
#include "sales/DrawerObject.h"
#include "sales/PaymentRecordObject.h"

namespace vorn {

class DataContext;
class TicketPayments;

// The log of drawer openings, cash put in or taken out without a sale, and the date-range reads the
// cash-up and the terminal report are figured from. Ranges are epoch milliseconds, both ends included;
// mind the argument orders, which follow the callers: the cash-movement list takes (from, to), the two
// report reads (to, from).
class CashDrawer {
public:
    CashDrawer(DataContext& ctx, TicketPayments& payments) : ctx_(ctx), payments_(payments) {}

    // Logs one opening; the id is the terminal and a millisecond mark never handed out twice, so two
    // openings of one millisecond stay two records.
    Status openDrawer();
    // One cash movement: `amount` positive for cash put in, negative for cash taken out.
    Status withdrawCash(double amount, const std::string& reason);

    // The cash movements dated in [from, to].
    std::vector<PaymentRecordObject> withdrawCashRecord(int64_t from, int64_t to);
    // Every payment record dated in [from, to]: tenders, refunds, cash movements, voucher sales.
    std::vector<PaymentRecordObject> filterPaymentsByDate(int64_t to, int64_t from);
    std::vector<DrawerObject> getDrawerRecord(int64_t to, int64_t from);

private:
    DataContext& ctx_;
    TicketPayments& payments_;
};

}  // namespace vorn
