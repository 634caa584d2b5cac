/*
 * Takes money into a customer's account: it charges the card if there is one, stores one payment
 * record, spends the amount on the listed tickets in order and adds the rest as credit. pay()
 * drives the whole sequence and calls cardStep(), which turns to overrideAllowed() when staff have
 * to answer for a missing approval. Amounts are split in whole cents, so repeated subtraction
 * brings no rounding errors. cardReference_ carries the terminal's reference from cardStep() to
 * the stored record.
 */
#include "customers/AccountPayment.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Pref.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Money.h"
#include "customers/CustomerAccount.h"
#include "data/DatabaseController.h"
#include "data/TicketPayments.h"
#include "terminals/PaymentRecorder.h"
#include "terminals/PaymentRecoveryRecord.h"
#include "terminals/PaymentTerminal.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("customers");
QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

}  // namespace

AccountPayment::AccountPayment(CustomerServices& s, std::vector<TicketsObject> tickets, std::string customerId)
    : s_(s), tickets_(std::move(tickets)), customerId_(std::move(customerId)) {
    types_ = s_.data.venue().getAllPaymentType();
    int64_t pending = 0;
    // Added up in cents, so a long list of tickets does not gather floating-point errors.
    for (const auto& t : tickets_) pending += toCents(accountTicketRemaining(t));
    pendingTotal_ = fromCents(pending);
    customer_ = s_.data.customers().getCustomerById(customerId_);
}

QCoro::Task<bool> AccountPayment::overrideAllowed(std::string why) {
    // Keeps the object alive while the coroutine is suspended, even if its owner lets go. The
    // object must therefore be held by a shared_ptr, or shared_from_this() throws.
    auto self = shared_from_this();
    std::optional<bool> force = true;
    std::optional<std::string> permission = std::string(kAcceptPermission);
    PinGate& gate = s_.gate;
    const bool may = co_await gate.validateLockScreenPin(force, permission, false);
    // Written for both answers, so a refused override leaves a trace too.
    Log::warning(kArea, QStringLiteral("account card payment taken without the terminal's approval (%1): %2")
                            .arg(qs(why), may ? QStringLiteral("allowed by staff") : QStringLiteral("refused")));
    co_return may;
}

QCoro::Task<bool> AccountPayment::cardStep(double amount) {
    auto self = shared_from_this();
    // A check that was not supplied counts as switched on.
    if (s_.cardTerminalEnabled && !s_.cardTerminalEnabled()) {
        std::string why = "the card terminal is switched off";
        const bool may = co_await overrideAllowed(why);
        co_return may;
    }
    if (toCents(amount) == 0) {
        std::string text = "Cant process zero in EFTPOS", title = "Error";
        co_await s_.dialogs.showAlert(text, title);
        co_return false;
    }
    const std::optional<TerminalKind> kind = terminalKindOf(s_.pref.get(key::PAYMENT_TYPE));
    // A payment type setting that names no known terminal ends the step without a charge.
    if (!kind) co_return false;
    CardPaymentRequest req;
    req.kind = *kind;
    req.amount = amount;
    // Written before the terminal is called, as for a ticket: a stop after the approval is booked into the
    // account at the next start, or by the check of the open payment.
    req.ticketId = accountPaymentTicket(customerId_);
    req.recovery = CardPaymentRequest::Recovery{amount, 0};
    if (*kind == TerminalKind::Verifone) {
        const std::string ip = trimmed(s_.pref.get(key::IP)), port = trimmed(s_.pref.get(key::PORT));
        // A stored "0" counts as not set, just like an empty value.
        if (ip.empty() || ip == "0" || port.empty() || port == "0") {
            std::string text = "Please Set up payment settings to continue with payment ", title = "Warning";
            co_await s_.dialogs.showAlert(text, title);
            co_return false;
        }
        req.address = QString::fromStdString(ip);
        req.port = QString::fromStdString(port);
        const std::string ms = std::to_string(s_.clock.nowMs());
        // The last seven digits of the millisecond clock serve as the reference: 1700000123456
        // gives "0123456".
        req.transactionRef = ms.size() > 7 ? ms.substr(ms.size() - 7) : ms;
    }
    PaymentTerminal& cards = s_.cards;
    CardPaymentOutcome out = co_await cards.triggerPayment(std::move(req));
    // Stays empty when no recovery record was written; pay() then keeps the record id it made
    // itself.
    if (out.recordWritten) cardReference_ = out.transactionRef;
    // An approval's record is closed once the payment is booked.
    if (out.outcomeKnown && !out.approved) (void)PaymentRecoveryRecord::markComplete(s_.pref);
    if (out.approved) co_return true;
    if (!out.notStarted.empty()) {
        std::string text = out.notStarted, title = "Alert..";
        co_await s_.dialogs.showAlert(text, title);
        co_return false;
    }
    // By now approvals and payments that never started are dealt with, so this ends the clear
    // refusals. Only an unknown outcome or a missing response goes on to the question for staff.
    if (out.outcomeKnown && out.status != PaymentStatus::NO_RESPONSE) co_return false;
    // The terminal did not say: staff may accept what the terminal's own slip shows, with the permission.
    std::string question = "Can't get response from Eftpos . Please check the machine", title = "Alert..";
    std::vector<DialogButton> buttons{DialogButton("Accept Payment", Json(true), "ok"), DialogButton("Decline", Json(false), "cancel")};
    RouteResult r = co_await s_.dialogs.message(title, question, buttons, false);
    // Anything but a clear yes declines, and a yes still has to pass the permission check.
    if (!answeredTrue(r)) co_return false;
    std::string why = "no answer from the terminal";
    const bool may = co_await overrideAllowed(why);
    co_return may;
}

// Each return before the record is stored carries a message and no newCredit, which is how the
// caller sees that the payment was not booked. Once the record is stored, a ticket that can't be
// settled no longer fails the payment and is only reported in the note.
QCoro::Task<AccountPayment::Outcome> AccountPayment::pay(std::string amountText, std::string tender, bool isCard) {
    auto self = shared_from_this();
    Outcome out;
    const Result<int64_t> typed = typedCents(amountText);
    if (!typed) {
        out.message = "Enter a valid amount: " + typed.error().message;
        co_return out;
    }
    const int64_t amountCents = *typed;
    const double amount = fromCents(amountCents);
    // Refused before anything is charged: money on an account nobody here holds would be lost.
    customer_ = s_.data.customers().getCustomerById(customerId_);
    if (!customer_) {
        out.message = "This customer is not stored on this terminal, so nothing was charged. Download the customers (Sync) and try again.";
        co_return out;
    }
    // Without this, a cash payment after a card payment on the same object would be stored under
    // the old card reference.
    cardReference_.reset();
    if (isCard) {
        const bool approved = co_await cardStep(amount);
        if (!approved) {
            out.message = "Payment Failed";
            co_return out;
        }
    }
    PaymentRecordObject record;
    // Joins terminal number, time and a random number from 0 to 9998 as text, so two payments in
    // the same millisecond are unlikely to share an id. Terminal 2 at 1700000123456 with 57 gives
    // "2170000012345657".
    record.recordId = std::to_string(getCurrentTerminal(s_.pref)) + std::to_string(s_.clock.nowMs()) +
                      std::to_string(QRandomGenerator::global()->bounded(9999));
    record.name = tender;
    record.amount = amount;
    record.terminalId = getCurrentTerminal(s_.pref);
    record.userId = std::strtoll(s_.pref.get(key::USER_ID).c_str(), nullptr, 10);
    record.date = s_.clock.nowMs();
    record.customerId = customerId_;
    record.credit = 1;
    record.refund = 0;
    record.isSync = 0;
    record.reason = "";
    record.trainingMode = s_.pref.get(key::TRAINING_MODE);
    // The terminal's reference names the record, so the recovery of this payment finds it booked.
    if (cardReference_) record.recordId = TicketPayments::accountCardRecordId(record.terminalId, customerId_, *cardReference_);
    // Stored before any ticket is touched, so the money is on record even if the settling below is
    // interrupted.
    Result<int64_t> stored = s_.data.payments().insertPaymentRecord(record);
    // Closed only after the insert has succeeded: closed any earlier, a stop in between would
    // leave an approved payment that nothing picks up again.
    if (cardReference_ && stored) (void)PaymentRecoveryRecord::markComplete(s_.pref);
    if (!stored) {
        Log::error(kArea, QStringLiteral("account payment not stored: %1").arg(qs(stored.error().message)));
        out.message = "The payment could not be stored: " + stored.error().message + ". Money taken by card must be refunded.";
        co_return out;
    }
    // Each ticket is paid from what its stored copy still owes, and only a share that was booked counts
    // as spent: the rest of the money stays on the account as credit.
    int64_t remaining = amountCents;
    std::vector<std::string> kept;
    // With 50.00 paid and tickets owing 30.00 and 40.00, the first takes 30.00, the second the
    // remaining 20.00, and no credit is left over.
    for (const TicketsObject& listed : tickets_) {
        if (remaining <= 0) break;
        const bool here = co_await storeTicketHere(s_, listed);
        // The stored copy decides what is owed, because the list may be out of date by now.
        const std::optional<TicketsObject> t = here ? s_.data.tickets().getTicketById(listed.ticketId) : std::nullopt;
        // Without a stored copy the listed figure is used, but only for the amount named in the
        // note.
        const int64_t share = std::min(remaining, toCents(accountTicketRemaining(t ? *t : listed)));
        if (!t) {
            if (share > 0) kept.push_back(listed.ticketId + " (" + moneyText(fromCents(share)) + ")");
            continue;
        }
        const int64_t due = toCents(accountTicketRemaining(*t));
        const int64_t pay = remaining >= due ? due : remaining;
        TenderBooking booking;
        booking.payment = accountSettlement(*t, pay, customerId_);
        booking.atMostOwed = true;
        if (Status st = s_.data.payments().bookTender(booking); !st) {
            Log::error(kArea,
                       QStringLiteral("ticket %1 not settled by the account payment: %2").arg(qs(t->ticketId), qs(st.error().message)));
            if (share > 0) kept.push_back(t->ticketId + " (" + moneyText(fromCents(share)) + ")");
            continue;
        }
        // Reduced only after the booking succeeded; a failed one has left the loop step above with
        // its share still available.
        remaining -= pay;
    }
    const int64_t leftOver = std::max<int64_t>(0, remaining);
    if (Status st = s_.data.customers().addCreditToCustomer(customerId_, fromCents(leftOver)); !st)
        Log::error(kArea, QStringLiteral("credit not added: %1").arg(qs(st.error().message)));
    if (!kept.empty()) {
        std::string list;
        for (const auto& k : kept) list += (list.empty() ? "" : ", ") + k;
        out.note = "Not paid, kept as credit: ticket " + list + " could not be fetched or stored on this terminal.";
        Log::warning(kArea, QString::fromStdString("account payment: " + out.note));
    }
    customer_ = s_.data.customers().getCustomerById(customerId_);
    // If the customer can't be read again, the balance shown is only what this payment left over.
    const double balance = customer_ ? customer_->credit : fromCents(leftOver);
    // The receipt is printed from the record as read back from storage; if that fails, nothing is
    // printed but the payment stands.
    if (auto rec = s_.data.payments().getPaymentRecordByLastId(*stored)) s_.printing.printSingle(*rec, balance, out.note);
    out.newCredit = balance;
    co_return out;
}

}  // namespace vorn
