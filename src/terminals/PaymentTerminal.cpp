/*
 * Maps payment type texts to terminal kinds and back, and gives PaymentTerminal default answers
 * for implementations without a check of their own.
 */
#include "terminals/PaymentTerminal.h"

namespace vorn {

std::optional<TerminalKind> terminalKindOf(const std::string& paymentType) {
    if (paymentType == "EFTPOS") return TerminalKind::Verifone;
    if (paymentType == "WINCAVE") return TerminalKind::Windcave;
    if (paymentType == "smartConnect") return TerminalKind::SmartConnect;
    // The match is exact: "eftpos" or an empty text gives no kind, so test the optional before
    // using it.
    return std::nullopt;
}

const char* paymentTypeOf(TerminalKind kind) {
    switch (kind) {
        case TerminalKind::Verifone:
            return "EFTPOS";
        case TerminalKind::Windcave:
            return "WINCAVE";
        case TerminalKind::SmartConnect:
            return "smartConnect";
    }
    return "EFTPOS";
}

QCoro::Task<std::string> PaymentTerminal::refuseOverOpenPayment() {
    co_return std::string(
        "The card payment was not started: an earlier card payment has no outcome yet. Nothing was charged. "
        "Check it under Settings, Payment Terminal, \"Check open card payment\".");
}

// Without an override nothing is asked, so the outcome stays unknown.
QCoro::Task<RecoveryEnd> PaymentTerminal::checkOpenPayment() { co_return RecoveryEnd::Kept; }

}  // namespace vorn
