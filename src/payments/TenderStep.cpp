/*
 * Holds the keypad's amount and type, guards against a second tender and turns a card terminal's
 * answer into a `CardCharge`. The keypad edits are refused while `tendering_` is set. `charge`
 * does not set that flag itself: the caller wraps it in `begin` and `end`. It also books nothing,
 * so on success it only tells the caller, through `completeOnceBooked`, whether the recovery
 * record may be closed after booking.
 */
#include "payments/TenderStep.h"

#include <QString>

#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "core/Log.h"
#include "payments/PaymentAmounts.h"
#include "payments/PaymentText.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "terminals/PaymentStatus.h"

namespace vorn {

using paytext::kArea;
using paytext::qs;
using paytext::trimmed;

// The amount typed earlier stays; only the entry's started flag is reset. `close` keeps the amount
// too, but clears the type.
bool TenderStep::open(const std::string& type) {
    if (tendering_) return false;
    paymentType_ = type;
    showKeypad_ = true;
    entry_.started = false;
    return true;
}

bool TenderStep::close() {
    if (tendering_) return false;
    showKeypad_ = false;
    paymentType_.clear();
    entry_.started = false;
    return true;
}

bool TenderStep::setAmount(const std::string& amount) {
    if (tendering_) return false;
    entry_.pay = amount;
    return true;
}

bool TenderStep::key(const std::string& k) {
    if (tendering_) return false;
    entry_.key(k);
    return true;
}

bool TenderStep::clear() {
    if (tendering_) return false;
    entry_.clear();
    return true;
}

bool TenderStep::clearOneStep() {
    if (tendering_) return false;
    entry_.clearOneStep();
    return true;
}

// Test and set happen without a suspension, so of two tenders on one thread only the first gets
// true. Whoever gets true has to call `end` on each way out, or the keypad stays locked.
bool TenderStep::begin() {
    if (tendering_) return false;
    tendering_ = true;
    return true;
}

void TenderStep::markRecoveryComplete(Pref& pref) {
    if (Status st = PaymentRecoveryRecord::markComplete(pref); !st)
        Log::error(kArea, QStringLiteral("the card payment's record was not marked complete: %1").arg(qs(st.error().message)));
}

QCoro::Task<void> TenderStep::showError(std::string text) {
    std::string title = "Error";
    co_await s_.dialogs.showAlert(text, title);
}

// Each early return hands back `c` as filled so far, and `charged` stays false unless the terminal
// approved or staff accepted.
QCoro::Task<CardCharge> TenderStep::charge(CardPaymentRequest req, std::string displayType, std::string what) {
    CardCharge c;
    const TerminalKind kind = req.kind;
    if (kind == TerminalKind::Verifone) {
        const std::string ip = trimmed(s_.pref.get(key::IP));
        const std::string port = trimmed(s_.pref.get(key::PORT));
        // "0" counts as not set, the same as an empty text.
        if (ip.empty() || ip == "0" || port.empty() || port == "0") {
            std::string text = "Please Set up payment settings to continue with payment ";
            std::string title = "Warning";
            co_await s_.dialogs.showAlert(text, title);
            // Asked after the alert, because the screen may have gone while the alert was open.
            if (!s_.routes.paymentSettings.isEmpty() && shown_()) s_.nav.open(s_.routes.paymentSettings);
            co_return c;
        }
        req.address = QString::fromStdString(ip);
        req.port = QString::fromStdString(port);
    }
    const double amount = req.amount;
    PaymentTerminal& terminals = s_.terminals;
    const CardPaymentOutcome out = co_await terminals.triggerPayment(req);
    // Without a recovery record the payment counts as not started: the reason is shown, and the
    // result carries no transaction reference.
    if (!out.recordWritten) {
        std::string text = out.notStarted.empty() ? std::string("The card payment could not be started.") : out.notStarted;
        co_await showError(text);
        co_return c;
    }
    c.reference = out.transactionRef;
    // The record is left open here, since the payment is not booked yet: a stop before booking
    // would otherwise leave nothing to recover it from. The success dialog is not awaited, so
    // booking goes on while it shows.
    auto approved = [&](const char* display, const char* title, bool dialog) {
        s_.feedback.customerDisplay(display, title, displayType);
        if (dialog) s_.dialogs.paymentAlertWithoutConfirm("Payment Successful", "Alert..", true);
        c.charged = true;
        c.completeOnceBooked = true;
    };
    auto failed = [&](const std::string& display) {
        s_.feedback.declinedSound();
        s_.feedback.customerDisplay(display, "Alert....", displayType);
    };

    switch (kind) {
        case TerminalKind::Verifone: {
            const PaymentStatus st = out.status;
            if (isApproval(st)) {
                approved("Payment success", "Alert....", true);
                s_.feedback.successSound();
                co_return c;
            }
            failed("Payment failed");
            // With no response the money may or may not have been taken, so staff decide. If they
            // decline, the record is not marked complete and stays for recovery.
            if (st == PaymentStatus::NO_RESPONSE) {
                std::string question = paymentStatusMessage(st);
                std::string title = "Alert..";
                const bool accepted = co_await staffAccept(question, title, amount, "EFTPOS", what);
                c.charged = accepted;
                c.completeOnceBooked = accepted;
                co_return c;
            }
            // Settlement answers, unknown codes and a lost answer say nothing of this purchase: the record
            // stays for the start-up recovery.
            if (out.outcomeKnown) markRecoveryComplete(s_.pref);
            std::string text = paymentStatusMessage(st);
            std::string title = "Alert..";
            co_await s_.dialogs.paymentAlertWithoutConfirm(text, title, false);
            co_return c;
        }
        case TerminalKind::SmartConnect: {
            // Staff are asked in two cases: the broker answered 200 with "TIMEOUT", or the HTTP
            // status was not 200. The decline sound and the customer display message come only
            // with the first.
            if (out.httpStatus == 200) {
                if (out.transactionResult == "OK-ACCEPTED") {
                    approved("Payment Successful", "Alert..", true);
                    s_.feedback.successSound();
                    co_return c;
                }
                if (out.transactionResult != "TIMEOUT") {
                    // The broker answered with the purchase's end: nothing is left to recover.
                    markRecoveryComplete(s_.pref);
                    std::string text = out.transactionResult;
                    std::string title = "Alert..Payment...";
                    co_await s_.dialogs.paymentAlertWithoutConfirm(text, title, false);
                    co_return c;
                }
                s_.feedback.declinedSound();
                s_.feedback.customerDisplay("Accept or decline payment", "Alert..Payment...", displayType);
            }
            std::string question = "Accept or decline payment";
            std::string title = "Alert..Payment...";
            c.charged = co_await staffAccept(question, title, amount, "smartConnect", what);
            // `completeOnceBooked` stays false here, unlike an accepted Verifone payment, so the
            // caller can tell a slip acceptance from a confirmed one.
            c.acceptedOnSlip = c.charged;
            co_return c;
        }
        case TerminalKind::Windcave: {
            if (out.approved) {
                approved("Payment successful", "Alert....", false);
                // Of the three terminals only this one sets the amount. For 20.00 asked and a fee
                // of 0.40 it would be 20.40, and the caller books that in place of the requested
                // amount.
                c.amount = out.charged;
                co_return c;
            }
            // A purchase whose outcome Windcave did not tell may have been taken: its record stays.
            if (out.outcomeKnown) markRecoveryComplete(s_.pref);
            failed("Payment failed");
            co_return c;
        }
    }
    co_return c;
}

// The question comes first and the PIN second, so declining costs no PIN entry. A "yes" that the
// PIN gate refuses still counts as not accepted, and is logged with its amount.
QCoro::Task<bool> TenderStep::staffAccept(std::string question, std::string title, double amount, std::string kind, std::string what) {
    RouteResult answer = co_await s_.dialogs.paymentAlert(question, title);
    if (!answeredTrue(answer)) co_return false;
    std::optional<bool> force;
    std::optional<std::string> permission = std::string(kAcceptPermission);
    const bool may = co_await s_.gate.validateLockScreenPin(force, permission);
    if (!may) {
        Log::info(kArea, QStringLiteral("unconfirmed card payment of %1 %2 not accepted: refused at the PIN gate")
                             .arg(qs(amountText(amount)), qs(what)));
        co_return false;
    }
    const std::string staff = s_.pref.get(key::STAFF_ID);
    Log::info(kArea, QStringLiteral("unconfirmed card payment accepted by staff %1 %2: %3 (%4)")
                         .arg(qs(staff), qs(what), qs(amountText(amount)), qs(kind)));
    s_.feedback.successSound();
    co_return true;
}

}  // namespace vorn
