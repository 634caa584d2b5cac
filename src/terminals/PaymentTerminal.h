#pragma once
// The card terminals as the payment screen and the order session use them: one call over the three
// kinds, with the recovery record written before the terminal is called when the caller asks for it.
//
//   CardPaymentRequest req;
//   req.kind = *terminalKindOf(pref.get(key::PAYMENT_TYPE));
//   req.amount = due; req.ticketId = ticket.ticketId; req.recovery = {{paid + due, 0}};
//   CardPaymentOutcome out = co_await terminals.triggerPayment(req);
//   if (out.outcomeKnown) PaymentRecoveryRecord::markComplete(pref);  // as the caller's table says
#include <QCoroTask>
#include <QString>
#include <optional>
#include <string>

#include "terminals/PaymentStatus.h"

namespace vorn {

enum class TerminalKind { Verifone, Windcave, SmartConnect };

// "EFTPOS", "WINCAVE" and "smartConnect", the values of "PAYMENT_TYPE" that drive a terminal.
std::optional<TerminalKind> terminalKindOf(const std::string& paymentType);
const char* paymentTypeOf(TerminalKind kind);

struct CardPaymentRequest {
    TerminalKind kind = TerminalKind::Verifone;
    double amount = 0;           // currency units
    std::string ticketId;        // the merchant reference (Windcave), the recovery's ticket
    std::string transactionRef;  // empty: made from the clock as the terminal kind wants it
    std::optional<double> cashOut;
    bool cashOutOnly = false;
    bool customerFacing = false;
    QString address, port;  // the Verifone terminal, as the caller read its settings

    struct Recovery {
        double paidTotal = 0;  // the ticket's paid total including this payment
        double balance = 0;    // what is left to pay after it (negative), or 0
    };
    std::optional<Recovery> recovery;  // write the recovery record before the call
};

struct CardPaymentOutcome {
    TerminalKind kind = TerminalKind::Verifone;
    bool approved = false;
    // False when the terminal may have taken the money without telling: the recovery record must stay.
    bool outcomeKnown = true;
    // Verifone's own answer; for the others PAYMENT_SUCCESS, PAYMENT_FAILED, TERMINAL_BUSY (a purchase
    // already running) or NO_RESPONSE (outcome unknown).
    PaymentStatus status = PaymentStatus::PAYMENT_FAILED;
    double charged = 0;             // what an approval took (Windcave: with its card fee)
    int httpStatus = 0;             // SmartConnect: 200 when the broker answered
    std::string transactionResult;  // SmartConnect's result text
    std::string transactionRef;     // the reference the terminal was given
    bool recordWritten = false;     // the recovery record was written, and is on disk, before the call
    std::string notStarted;         // why nothing was charged, for staff (empty: the terminal was called)
};

// How a check of the card payment that waits for its outcome ended.
enum class RecoveryEnd {
    NothingOpen,  // no card payment was waiting for its outcome
    Booked,       // the terminal took it: booked on its ticket once, under its reference
    Released,     // the terminal did not take it: nothing booked, the record closed
    Kept          // the outcome is still not known: the record stays for another check
};

class PaymentTerminal {
public:
    virtual ~PaymentTerminal() = default;
    virtual QCoro::Task<CardPaymentOutcome> triggerPayment(CardPaymentRequest request) = 0;

    // No card payment starts while an earlier one waits for its outcome. Where that refusal is shown,
    // staff may have the earlier one checked with the terminal at once; answers why nothing was charged.
    virtual QCoro::Task<std::string> refuseOverOpenPayment();
    // Asks the terminal about the card payment that waits for its outcome, as the start does, and books,
    // releases or keeps it; the operator sees the outcome.
    virtual QCoro::Task<RecoveryEnd> checkOpenPayment();
};

}  // namespace vorn
