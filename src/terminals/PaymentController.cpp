/*
 * Takes a kiosk's card payment on the terminal kind named in the settings and turns the terminal's
 * answer into paid, not paid or nothing. The entry call reads the kind once and hands over to one
 * of three flows, which show the customer the outcome where they have one to tell. Only the
 * SmartConnect flow writes a recovery record; it leaves that record open even after success, for
 * the caller to close once the ticket is booked. An outcome that stays unknown ends in the "see
 * staff" message and an empty result, never in a success.
 */
#include "terminals/PaymentController.h"

#include <QRandomGenerator>

#include "base/BaseSettings.h"
#include "core/Log.h"
#include "terminals/PaymentFormat.h"
#include "terminals/PaymentRecoveryRecord.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("kiosk payment");
}

void PaymentController::markComplete() {
    // The kiosk starts no recovery record of its own before a call; an open one is a payment whose outcome
    // nobody learnt, which staff still have to settle, so it is not cleared here.
    if (s_.pref.get(key::PAYMENT_STATUS) == "INCOMPLETE") {
        Log::warning(kArea, QStringLiteral("an earlier card payment is still open for staff: left as it is"));
        return;
    }
    PaymentRecoveryRecord::markComplete(s_.pref);
}

QCoro::Task<void> PaymentController::show(std::string text, std::string title, bool customerFacing) {
    co_await s_.dialogs.paymentAlertWithoutConfirm(text, title, customerFacing);
}

QCoro::Task<std::optional<KioskPaymentResult>> PaymentController::triggerPayment(double amount, std::string reference,
                                                                                 std::string ticketId) {
    const std::string kind = s_.pref.get(key::PAYMENT_TYPE);
    // Set before the kind is looked at, so the SmartConnect controller gets the amount of Windcave
    // and Verifone payments too.
    s_.smartConnect.setAmount(amount);
    std::optional<KioskPaymentResult> out;
    // The three names must match exactly, capitals included; with any other value no terminal is
    // called and the result stays empty.
    if (kind == "smartConnect") out = co_await smartConnect(amount, std::move(ticketId));
    else if (kind == "WINCAVE") out = co_await windcave(amount, std::move(reference));
    else if (kind == "EFTPOS") out = co_await verifone(amount);
    co_return out;
}

// Reads settings only and contacts no terminal. A missing SmartConnect pairing is not reported
// here; it comes to light when a payment is tried.
std::optional<std::string> PaymentController::notSetUp() const {
    const std::string kind = s_.pref.get(key::PAYMENT_TYPE);
    if (kind != "smartConnect" && kind != "WINCAVE" && kind != "EFTPOS")
        return "no card terminal is chosen for this kiosk: the setting \"PAYMENT_TYPE\" is \"" + kind +
               "\" (smartConnect, WINCAVE or EFTPOS take cards)";
    const std::string ip = s_.pref.get(key::IP), port = s_.pref.get(key::PORT);
    // "1" stands for an address that is not set, just as an empty text does. The same test guards
    // the Verifone flow, so the two have to change together.
    if (kind == "EFTPOS" && (ip == "1" || port == "1" || ip.empty() || port.empty()))
        return "no Verifone terminal is set up: the settings \"IP\" and \"PORT\" hold no address";
    return std::nullopt;
}

QCoro::Task<std::optional<KioskPaymentResult>> PaymentController::smartConnect(double amount, std::string ticketId) {
    // Ticket "A-12" at 1700000000000 gives "A-12-1700000000000". The time comes last so that it
    // can be read back from behind the final dash.
    const std::string transactionRef = ticketId + "-" + std::to_string(s_.clock.nowMs());
    if (!s_.smartConnect.paired()) {
        // Nothing was sent, so nothing was taken: no record for the recovery.
        Log::warning(kArea, QStringLiteral("card payment not started: this register is not paired with SmartConnect"));
        std::string text = kNotPaired, title = "Alert..";
        co_await show(std::move(text), std::move(title));
        co_return std::nullopt;
    }
    // On disk before the broker is asked: a stop while the terminal takes the card finds the record at the
    // next start, and the recovery settles the kiosk's stored ticket. An earlier open record is the only
    // trace of its own payment and is never written over; this one then goes without.
    bool recorded = false;
    if (s_.pref.get(key::PAYMENT_STATUS) == "INCOMPLETE") {
        Log::error(kArea, QStringLiteral(
                              "SmartConnect payment for ticket %1 (%2) not recorded: an earlier card payment on ticket %3 is still open")
                              .arg(QString::fromStdString(ticketId), QString::fromStdString(shortestDecimal(amount)),
                                   QString::fromStdString(s_.pref.get(key::INVOICE_NO))));
    } else {
        // Writing fills the settings and persisting puts them on disk. Persisting is tried only
        // after a good write, and the first failure of the two is what gets logged below.
        Status kept = PaymentRecoveryRecord::write(s_.pref, {"smartConnect", transactionRef, ticketId, amount, amount, 0});
        if (kept) {
            Status durable = co_await s_.pref.persist();
            kept = durable;
        }
        // The half-made record is closed again, because no money can have moved: the broker has
        // not been asked yet. Left open, it would make the recovery look for a payment that never
        // began.
        if (!kept) {
            (void)PaymentRecoveryRecord::markComplete(s_.pref);
            Log::error(kArea, QStringLiteral("card payment not started: recovery record not saved: %1")
                                  .arg(QString::fromStdString(kept.error().message)));
            std::string text = kNotStarted, title = "Alert..";
            co_await show(std::move(text), std::move(title));
            co_return std::nullopt;
        }
        recorded = true;
    }
    const SmartConnectReply reply = co_await s_.smartConnect.initialiseTransaction(amount, true);
    // A status other than 200 and a 200 without a result both become the empty text, so both are
    // treated as unknown rather than as declined.
    std::string result = reply.status == 200 ? reply.transactionResult() : std::string();
    if (result.empty()) {
        // The terminal may have taken the money: the record stays open for the recovery.
        Log::warning(kArea, QStringLiteral("SmartConnect outcome unknown for ticket %1 (reply %2)%3")
                                .arg(QString::fromStdString(ticketId))
                                .arg(reply.status)
                                .arg(recorded ? QStringLiteral(": kept for the recovery") : QString()));
        std::string text = kSeeStaff, title = "Alert..";
        co_await show(std::move(text), std::move(title));
        co_return std::nullopt;
    }
    if (result == "OK-ACCEPTED") {
        std::string text = "Payment Successful", title = "Alert..";
        co_await show(std::move(text), std::move(title), true);
        // The record is still open here. With `recorded` true the caller must book the ticket
        // under this reference first and close the record afterwards.
        co_return KioskPaymentResult{true, amount, recorded, transactionRef};
    }
    std::string title = "Alert..Payment...";
    co_await show(std::move(result), std::move(title));
    // Any other result text was shown as it came and counts as not paid. The record stays open in
    // this case too, so `recorded` tells the caller to close it.
    co_return KioskPaymentResult{false, amount, recorded, transactionRef};
}

QCoro::Task<std::optional<KioskPaymentResult>> PaymentController::windcave(double amount, std::string reference) {
    // The purchase itself refuses to start while another runs; the kiosk never lifts that guard.
    const int digit = s_.randomDigit ? s_.randomDigit() : static_cast<int>(QRandomGenerator::global()->bounded(9));
    std::string transactionRef = windcaveReference(s_.clock.nowMs(), digit);
    const std::optional<double> noCashOut;
    const PaymentReturn r =
        co_await s_.windcave.paymentIntegration(amount, std::move(reference), true, noCashOut, std::move(transactionRef));
    if (!r.outcomeKnown) {
        std::string text = kSeeStaff, title = "Alert..";
        co_await show(std::move(text), std::move(title));
        co_return std::nullopt;
    }
    // Reached only when the outcome is known, paid or declined. An unknown one has returned above
    // and leaves the settings untouched.
    markComplete();
    // The value includes a card fee: 20.00 asked with a fee of 0.30 comes back as 20.30. A
    // purchase refused because another is running carries no value, so the amount asked stands in.
    // This flow made no recovery record, hence false and no reference.
    co_return KioskPaymentResult{r.status, r.value.value_or(amount), false, {}};
}

QCoro::Task<std::optional<KioskPaymentResult>> PaymentController::verifone(double amount) {
    // The terminal is given whole cents as text: 12.50 becomes "1250".
    const std::string cents = std::to_string(centsOf(amount));
    const std::string ip = s_.pref.get(key::IP);
    const std::string port = s_.pref.get(key::PORT);
    if (ip == "1" || port == "1" || ip.empty() || port.empty()) {
        Log::warning(kArea, QStringLiteral("no Verifone terminal set up"));
        co_return KioskPaymentResult{false, amount, false, {}};
    }
    const QString address = QString::fromStdString(ip).trimmed();
    const QString portText = QString::fromStdString(port).trimmed();
    // Made once and used for both the purchase and the later status check; a second reference
    // would ask the terminal about a different transaction.
    const std::string reference = verifoneReference(s_.clock.nowMs());
    const std::optional<double> noCashOut;
    PaymentStatus status = co_await s_.verifone.triggerPayment(cents, address, portText, reference, noCashOut, false, true);
    if (status == PaymentStatus::NO_RESPONSE) {
        // Ask the terminal what became of this transaction rather than let the customer decide.
        status = co_await s_.verifone.checkPaymentRequestStatus(address, portText, reference);
        // Only a check that still leaves the outcome unknown sends the customer to staff. A clear
        // approval or refusal goes on to the same handling as a direct answer.
        if (!isApproval(status) && isOutcomeUnknown(status)) {
            std::string text = kSeeStaff, title = "Alert..";
            co_await show(std::move(text), std::move(title));
            co_return std::nullopt;
        }
    }
    std::string title = "Alert..";
    if (isApproval(status)) {
        std::string text = "Payment Successful";
        co_await show(std::move(text), std::move(title), true);
        co_return KioskPaymentResult{true, amount, false, {}};
    }
    // What arrives here is not an approval, so the customer reads the status's own message and the
    // kiosk gets a clear "not paid".
    std::string text = paymentStatusMessage(status);
    co_await show(std::move(text), std::move(title));
    co_return KioskPaymentResult{false, amount, false, {}};
}

}  // namespace vorn
