#pragma once
#include <cstdint>
#include <string>

#include "sales/PaymentRecordObject.h"

namespace vorn::test {

// A card cash-out on its own as the table screen's "Cash out" stores it: an EFTPOS record of no amount, on
// account, that carries the cash handed out of the drawer.
inline PaymentRecordObject cardCashOut(std::string recordId, int64_t terminal, double cash, int64_t dateMs) {
    PaymentRecordObject p;
    p.recordId = std::move(recordId);
    p.name = "EFTPOS";
    p.amount = 0;
    p.cashOut = cash;
    p.credit = 1;
    p.refund = 0;
    p.isSync = 0;
    p.terminalId = terminal;
    p.date = dateMs;
    return p;
}

}  // namespace vorn::test
