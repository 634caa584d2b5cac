/*
 * Takes card payments through one of three terminal kinds and keeps at most one unresolved payment
 * on record when the request asks for recovery. Such a payment is first checked against the stored
 * record, then recorded and saved, and only then sent to the terminal. If an earlier record is
 * still open, staff are offered a check of it, and the new payment is refused whatever the check
 * finds. The three terminals' replies are brought into one outcome that separates approved, known
 * not to be taken, and unknown.
 */
#include "terminals/CardTerminals.h"

#include <QRandomGenerator>

#include "base/Config.h"
#include "core/Log.h"
#include "core/Money.h"
#include "terminals/PaymentFormat.h"
#include "terminals/PaymentRecovery.h"
#include "terminals/PaymentRecoveryRecord.h"

namespace vorn {

namespace {
// "ticket T-9, $12.50", as staff know the open payment.
std::string openPaymentName(const PaymentRecoveryRecord& open) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // With the prefix followed by 42, the name reads "into the account of customer 42".
    const std::string account = kAccountPaymentPrefix;
    std::string name = open.invoiceNo.rfind(account, 0) == 0 ? "into the account of customer " + open.invoiceNo.substr(account.size())
                       : voucherSaleOf(open.invoiceNo)       ? std::string("a voucher sale")
                                                             : "ticket " + open.invoiceNo;
    // An amount that does not parse is left out, and the payment is named without it.
    if (const auto paying = parseAmount(open.paying)) name += ", " + Config::currency() + moneyText(*paying);
    return name;
}
}  // namespace

QCoro::Task<RecoveryEnd> CardTerminals::checkOpenPayment() {
    if (!PaymentRecoveryRecord::read(s_.pref).incomplete()) co_return RecoveryEnd::NothingOpen;
    // Without these three the recovery cannot be built, so the record stays open and the caller is
    // told it was kept.
    if (!s_.dialogs || !s_.recorder || !s_.receipts) co_return RecoveryEnd::Kept;
    PaymentRecovery recovery{{s_.pref, *s_.dialogs, s_.verifone, s_.windcave, s_.smartConnect, *s_.recorder, *s_.receipts}};
    const RecoveryEnd end = co_await recovery.checkNow();
    // Each outcome is on disk before a card payment may start over it.
    Status kept = co_await s_.pref.persist();
    if (!kept)
        Log::error(QStringLiteral("payments"),
                   QStringLiteral("card payment check not saved: %1").arg(QString::fromStdString(kept.error().message)));
    co_return end;
}

QCoro::Task<std::string> CardTerminals::refuseOverOpenPayment() {
    const PaymentRecoveryRecord open = PaymentRecoveryRecord::read(s_.pref);
    // Built before the check runs, because the check may close the record and the messages after
    // it still have to name the payment.
    const std::string name = openPaymentName(open);
    Log::warning(QStringLiteral("payments"), QStringLiteral("card payment not started: the card payment %1 on ticket %2 has no outcome yet")
                                                 .arg(QString::fromStdString(open.incompleteId), QString::fromStdString(open.invoiceNo)));
    const std::string refused =
        "The card payment was not started: an earlier card payment (" + name + ") has no outcome yet. Nothing was charged.";
    // With no way to run the check here, the text sends staff to the settings entry instead of
    // asking a question that could not be acted on.
    if (!s_.dialogs || !s_.recorder || !s_.receipts) {
        co_return refused + " Check it under Settings, Payment Terminal, \"Check open card payment\".";
    }
    std::string title = "Earlier card payment";
    std::string question =
        "An earlier card payment (" + name + ") has no outcome yet, so no card payment can start. Check it with the card terminal now?";
    std::vector<DialogButton> buttons{DialogButton("Check now", Json(true), "ok"), DialogButton("Not now", Json(false), "cancel")};
    RouteResult asked = co_await s_.dialogs->message(std::move(title), std::move(question), std::move(buttons), false);
    // Only a true answer starts the check; "Not now" leaves the record as it was and the payment
    // refused.
    if (!answeredTrue(asked)) co_return refused + " Check it under Settings, Payment Terminal, \"Check open card payment\".";
    const RecoveryEnd end = co_await checkOpenPayment();
    // Each branch returns a refusal text, as the caller stores it in notStarted. Even a resolved
    // earlier payment does not let this one go on: staff must start it again.
    switch (end) {
        case RecoveryEnd::Booked:
            co_return "The earlier card payment (" + name +
                ") was taken and is now booked. Nothing was charged for this "
                "payment: take it again.";
        case RecoveryEnd::NothingOpen:
            co_return "The earlier card payment is no longer open. Nothing was charged for this payment: take it again.";
        case RecoveryEnd::Released:
            co_return "The earlier card payment (" + name +
                ") was not taken and is closed. Nothing was charged for this "
                "payment: take it again.";
        // Still unresolved, so it leaves the switch for the closing text, which repeats that there
        // is no outcome yet.
        case RecoveryEnd::Kept:
            break;
    }
    co_return refused +
        " The card terminal could not say what became of it; check again under Settings, Payment "
        "Terminal, \"Check open card payment\".";
}

// Returns with notStarted filled when the terminal was never called; otherwise the reply is in
// approved, outcomeKnown, status and, once approved, charged. A caller must not read a missing
// approval as "not taken" unless outcomeKnown is true.
QCoro::Task<CardPaymentOutcome> CardTerminals::triggerPayment(CardPaymentRequest request) {
    CardPaymentOutcome out;
    out.kind = request.kind;
    std::string ref = request.transactionRef;
    // A reference given by the caller is kept as it is; one is made only when it is empty.
    if (ref.empty()) {
        if (request.kind == TerminalKind::Verifone) {
            ref = verifoneReference(s_.clock.nowMs());
        } else if (request.kind == TerminalKind::Windcave) {
            // The fallback draws 0 to 8, as bounded leaves out its upper limit.
            const int digit = s_.randomDigit ? s_.randomDigit() : static_cast<int>(QRandomGenerator::global()->bounded(9));
            ref = windcaveReference(s_.clock.nowMs(), digit);
        } else {
            // The broker's reply names no transaction of ours: the ticket alone would make a second tender
            // on the same ticket look booked already.
            ref = smartConnectReference(request.ticketId, s_.clock.nowMs());
        }
    }
    out.transactionRef = ref;
    // Tested before the recovery record is written, so an unpaired register leaves no open record
    // behind.
    if (request.kind == TerminalKind::SmartConnect && !s_.smartConnect.paired()) {
        // Without a register id the broker cannot route the purchase to any terminal.
        Log::warning(QStringLiteral("payments"), QStringLiteral("card payment not started: this register is not paired with SmartConnect"));
        out.notStarted = kNotPaired;
        co_return out;
    }
    // A request without recovery data skips both the check for an open payment and the writing of
    // a record.
    if (request.recovery) {
        if (PaymentRecoveryRecord::read(s_.pref).incomplete()) {
            // Writing over it would lose the only trace of a payment that may have been taken.
            out.notStarted = co_await refuseOverOpenPayment();
            co_return out;
        }
        Status written = PaymentRecoveryRecord::write(s_.pref, {paymentTypeOf(request.kind), ref, request.ticketId, request.amount,
                                                                request.recovery->paidTotal, request.recovery->balance});
        if (!written) {
            (void)PaymentRecoveryRecord::markComplete(s_.pref);
            // Without the record a stop during the call could lose the payment: nothing is charged.
            Log::error(QStringLiteral("payments"), QStringLiteral("card payment not started: recovery record not written: %1")
                                                       .arg(QString::fromStdString(written.error().message)));
            out.notStarted =
                "The card payment was not started: this terminal could not save its record of it. "
                "Nothing was charged; try again, and restart the program if it happens again.";
            co_return out;
        }
        // On disk before the terminal is called: a stop during the call must find the record at the next start.
        Status durable = co_await s_.pref.persist();
        if (!durable) {
            Log::error(QStringLiteral("payments"), QStringLiteral("card payment not started: recovery record not saved: %1")
                                                       .arg(QString::fromStdString(durable.error().message)));
            // Nothing was asked of the terminal: the record must not make the next start ask about it.
            (void)PaymentRecoveryRecord::markComplete(s_.pref);
            out.notStarted =
                "The card payment was not started: this terminal could not save its record of it. "
                "Nothing was charged; try again, and restart the program if it happens again.";
            co_return out;
        }
        // Set only after the record was both written and persisted. Nothing below closes the
        // record, not even an approval, so it is still open when the outcome is returned.
        out.recordWritten = true;
    }
    s_.smartConnect.setAmount(request.amount);

    switch (request.kind) {
        case TerminalKind::Verifone: {
            const std::string cents = std::to_string(centsOf(request.amount));
            PaymentStatus s = co_await s_.verifone.triggerPayment(cents, request.address, request.port, ref, request.cashOut,
                                                                  request.cashOutOnly, request.customerFacing);
            // The follow-up must carry the same reference, since that is what identifies the lost
            // request.
            if (s == PaymentStatus::NO_RESPONSE) {
                // The request went out and its answer was lost: a status request on a new connection may
                // still learn what the terminal did.
                const PaymentStatus again = co_await s_.verifone.checkPaymentRequestStatus(request.address, request.port, ref);
                Log::info(QStringLiteral("payments"), QStringLiteral("card payment %1 asked again: %2")
                                                          .arg(QString::fromStdString(ref), QString::fromStdString(toString(again))));
                // An unknown second answer is dropped and s stays NO_RESPONSE. Otherwise a
                // HOST_UNAVAILABLE from the follow-up would count below as nothing taken, although
                // the first request had already gone out.
                if (!isOutcomeUnknown(again)) s = again;
            }
            out.status = s;
            out.approved = isApproval(s);
            // Not reached, busy with another purchase or refused by its bank: nothing was taken.
            out.outcomeKnown = !isOutcomeUnknown(s) || s == PaymentStatus::HOST_UNAVAILABLE || s == PaymentStatus::TERMINAL_BUSY;
            break;
        }
        case TerminalKind::Windcave: {
            const PaymentReturn r =
                co_await s_.windcave.paymentIntegration(request.amount, request.ticketId, request.customerFacing, request.cashOut, ref);
            out.approved = r.status;
            out.outcomeKnown = r.outcomeKnown;
            // The order of the tests matters: a reply that is not approved and has no value is
            // reported as busy before outcomeKnown is looked at. With a value, a known outcome
            // becomes a failure and an unknown one NO_RESPONSE.
            out.status = r.status         ? PaymentStatus::PAYMENT_SUCCESS
                         : !r.value       ? PaymentStatus::TERMINAL_BUSY
                         : r.outcomeKnown ? PaymentStatus::PAYMENT_FAILED
                                          : PaymentStatus::NO_RESPONSE;
            // The terminal's own figure wins over the requested amount, which only fills in when
            // no value came back. Returning here keeps the shared line after the switch from
            // overwriting it.
            if (r.status) out.charged = r.value.value_or(request.amount);
            co_return out;
        }
        case TerminalKind::SmartConnect: {
            const SmartConnectReply r = co_await s_.smartConnect.initialiseTransaction(request.amount, request.customerFacing);
            out.httpStatus = r.status;
            out.transactionResult = r.transactionResult();
            out.approved = r.status == 200 && out.transactionResult == "OK-ACCEPTED";
            // A 200 reply with an empty result is still unknown. A 200 reply with any text other
            // than OK-ACCEPTED is a known refusal, and any other HTTP status leaves the outcome
            // open.
            out.outcomeKnown = r.status == 200 && !out.transactionResult.empty();
            out.status = out.approved       ? PaymentStatus::PAYMENT_SUCCESS
                         : out.outcomeKnown ? PaymentStatus::PAYMENT_FAILED
                                            : PaymentStatus::NO_RESPONSE;
            break;
        }
    }
    // Reached by Verifone and SmartConnect only, where an approval is taken to cover the full
    // requested amount.
    if (out.approved) out.charged = request.amount;
    co_return out;
}

}  // namespace vorn
