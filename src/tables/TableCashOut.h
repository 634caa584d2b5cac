#pragma once
#include <QCoroTask>
#include <string>

#include "tables/TableScreenServices.h"
#include "terminals/PaymentStatus.h"

namespace vorn {

// The menu's card-terminal cash-out: the amount typed on the cash keypad is paid out by the card terminal
// in a cash-out-only transaction, and an approved one (or one staff accept after the terminal went
// silent) is kept as a payment record with no ticket. There is no ticket to recover, so no
// interrupted-payment record is written.
class TableCashOut {
public:
    static inline const char* kKeypadKind = "CashOutKeypad";
    static inline const char* kAcceptPermission = "Accept Card Payment";
    static inline const std::string kNoResponse = "Can't get response from Eftpos . Please check the machine";

    // The message shown for an outcome, and whether it is booked as paid out.
    struct Row {
        std::string message;
        bool records = false;
    };
    static Row outcome(PaymentStatus s);
    // After a cash-out that paid nothing out: what to do before Retry (or Back).
    static std::string nextStep(PaymentStatus s);
    static inline const char* kFailedKind = "cashOutFailed";

    // Runs it all: the keypad, the terminal, the message and the record. Never fails towards the caller.
    static QCoro::Task<void> run(TableScreenServices s);
};

}  // namespace vorn
