/*
 * Resolves a card payment that was still open when the program last stopped. checkNow() reads the
 * saved record and sends it to the branch for its terminal kind, which asks that terminal service
 * what became of the payment and tells the operator. A payment known to be taken goes through
 * settle(), which books it and then marks the record complete; one known not to be taken is marked
 * complete without booking. Whenever the outcome stays in doubt the record is left open, so a
 * later run asks again.
 */
#include "terminals/PaymentRecovery.h"

#include <QDateTime>
#include <QTimeZone>

#include "base/BaseSettings.h"
#include "base/Config.h"
#include "core/Log.h"
#include "core/Money.h"
#include "terminals/PaymentFormat.h"
#include "terminals/WindcaveXml.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("recovery");

// The recovery's own words for a Verifone answer.
std::string verifoneText(PaymentStatus s) {
    // Both codes get one neutral text; the other codes use the wording shared with the normal
    // payment flow.
    switch (s) {
        case PaymentStatus::NO_RESPONSE:
        case PaymentStatus::UNKNOWN_ERROR:
            return "Unknown Error";
        default:
            return paymentStatusMessage(s);
    }
}
}  // namespace

// All five fields must agree. windcave() takes false as "finished without payment" and releases
// the record, so it calls this only with the final reply of a completed poll.
bool PaymentRecovery::approved(const Json& scr) {
    return WindcaveXml::text(scr, "Complete") == "1" && WindcaveXml::text(scr, "TxnStatusId") == "8" &&
           WindcaveXml::resultText(scr, "RT") == "APPROVED" && WindcaveXml::resultText(scr, "AP") == "1" &&
           WindcaveXml::text(scr, "StatusId") == "6";
}

// A failed save is only logged: the caller goes on and still reports its own end.
void PaymentRecovery::markComplete() {
    Status marked = PaymentRecoveryRecord::markComplete(s_.pref);
    if (!marked) Log::error(kArea, QStringLiteral("payment not marked complete: %1").arg(QString::fromStdString(marked.error().message)));
}

// Takes its strings by value so that they live in this coroutine while the dialog is up. Callers
// wait here until the alert is answered, so whether the record is marked before or after this call
// decides what a stop during the dialog leaves behind.
QCoro::Task<void> PaymentRecovery::tell(std::string text, std::string title) {
    co_await s_.dialogs.paymentAlertWithoutConfirm(text, title);
}

QCoro::Task<void> PaymentRecovery::oldPaymentStatus() {
    const RecoveryEnd end = co_await checkNow();
    (void)end;  // the operator has seen it
}

QCoro::Task<RecoveryEnd> PaymentRecovery::checkNow() {
    // Read once; the branches get their own copy, which stays valid across their waits.
    const PaymentRecoveryRecord rec = PaymentRecoveryRecord::read(s_.pref);
    if (!rec.incomplete()) co_return RecoveryEnd::NothingOpen;
    Log::info(kArea, QStringLiteral("interrupted %1 payment for ticket %2")
                         .arg(QString::fromStdString(rec.type), QString::fromStdString(rec.invoiceNo)));
    // Kept is the default, so a record with an unrecognised kind is neither booked nor dropped.
    RecoveryEnd end = RecoveryEnd::Kept;
    if (rec.type == "smartConnect") end = co_await smartConnect(rec);
    else if (rec.type == "WINCAVE") end = co_await windcave(rec);
    else if (rec.type == "EFTPOS") end = co_await verifone(rec);
    else Log::warning(kArea, QStringLiteral("no terminal kind to ask: the payment stays open"));
    co_return end;
}

// Books a payment already known to be taken. The record is marked complete only after the recorder
// answers success; unreadable amounts or a failed booking leave it open and end in Kept.
QCoro::Task<RecoveryEnd> PaymentRecovery::settle(PaymentRecoveryRecord rec) {
    const auto paid = parseAmount(rec.paid);
    const auto paying = parseAmount(rec.paying);
    const auto balance = parseAmount(rec.balance);
    // One unreadable amount is enough to stop: booking with a guessed zero would falsify the
    // ticket.
    if (!paid || !paying || !balance) {
        Log::error(kArea, QStringLiteral("recovery amounts not readable: the payment stays open"));
        std::string text = "The stored payment amounts cannot be read. Please settle ticket " + rec.invoiceNo + " by hand.";
        std::string title = "Alert..";
        co_await tell(std::move(text), std::move(title));
        co_return RecoveryEnd::Kept;
    }
    InterruptedPayment p;
    p.ticketId = rec.invoiceNo;
    p.paidTotal = *paid;
    p.amount = *paying;
    // The balance is what remains after this payment, negative while money is still owed: 0.00
    // gives "PAID", -5.00 gives "UNPAID".
    p.ticketStatus = *balance >= 0 ? "PAID" : "UNPAID";
    // The recorder recognises a repeated booking by this reference, which matters when a stop
    // falls between booking and marking.
    p.reference = rec.incompleteId;
    p.terminalKind = rec.type;
    Status booked = co_await s_.recorder.settleInterruptedPayment(p);
    if (booked) {
        if (s_.settled) s_.settled(rec.invoiceNo, true);
        // In the same step as the booking: a restart after this point finds nothing to book again.
        markComplete();
        co_return RecoveryEnd::Booked;
    }
    Log::error(kArea, QStringLiteral("interrupted payment not booked: %1").arg(QString::fromStdString(booked.error().message)));
    std::string text = "The payment could not be recorded on ticket " + rec.invoiceNo + ": " + booked.error().message +
                       ". It will be offered again at the next start.";
    std::string title = "Alert..";
    co_await tell(std::move(text), std::move(title));
    co_return RecoveryEnd::Kept;
}

// Decides whether the register's last transaction is the recorded payment. The time can only rule
// it out (Earlier); Same needs an equal amount, and whatever is missing or unreadable gives
// Unknown.
PaymentRecovery::Match PaymentRecovery::matchLastTransaction(const Json& body, const PaymentRecoveryRecord& rec) {
    if (const std::optional<int64_t> startedMs = smartConnectReferenceTime(rec.incompleteId)) {
        const auto stamp = body.is_object() ? body.find("transactionTimeStamp") : body.end();
        if (stamp != body.end() && stamp->is_string()) {
            const QString text = QString::fromStdString(stamp->get<std::string>());
            // The stamp is fourteen digits in UTC, eight for the date and six for the time, so an
            // ending of 093015 is 09:30:15. Other lengths and invalid dates are passed over and
            // the amount decides.
            const QDateTime at(QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd")),
                               QTime::fromString(text.mid(8), QStringLiteral("HHmmss")), QTimeZone::utc());
            // The broker's clock and ours may differ by a little; a transaction well before ours is not it.
            constexpr int64_t kSkewMs = 60'000;
            // With a payment started at 10:00:00, a stamp of 09:58:59 is Earlier, while 09:59:00
            // is just within the allowance and goes on to the amount check.
            if (text.size() == 14 && at.isValid() && at.toMSecsSinceEpoch() < *startedMs - kSkewMs) return Match::Earlier;
        }
    }
    const auto paying = parseAmount(rec.paying);
    if (!paying || !body.is_object()) return Match::Unknown;
    const auto data = body.find("data");
    if (data == body.end() || !data->is_object()) return Match::Unknown;
    const auto amount = data->find("AmountTotal");
    if (amount == data->end()) return Match::Unknown;
    // The amount may come as a string or a whole number. Anything else becomes an empty string,
    // which equals no amount and so ends as Unknown.
    std::string cents = amount->is_string() ? amount->get<std::string>() : amount->is_number_integer() ? amount->dump() : std::string();
    // Compared as text in whole cents: a payment of 12.50 matches "1250", but not "12.50" or
    // "01250".
    return cents == std::to_string(centsOf(*paying)) ? Match::Same : Match::Unknown;
}

// SmartConnect is asked for the register's last transaction, not for a given reference, so the
// answer must first be matched to the record before its result counts.
QCoro::Task<RecoveryEnd> PaymentRecovery::smartConnect(PaymentRecoveryRecord rec) {
    Result<SmartConnectReply> reply = co_await s_.smartConnect.lastTransaction();
    // A transport failure or any status but 200 says nothing about the payment, so the record
    // stays open.
    if (!reply || reply->status != 200) {
        Log::warning(kArea, QStringLiteral("no answer from SmartConnect: the payment stays open"));
        co_return RecoveryEnd::Kept;
    }
    const std::string result = reply->transactionResult();
    if (result.empty()) {
        Log::warning(kArea, QStringLiteral("SmartConnect answer has no result: the payment stays open"));
        co_return RecoveryEnd::Kept;
    }
    const Match match = matchLastTransaction(reply->body, rec);
    if (match == Match::Earlier) {
        // The register's last transaction is older than ours: ours never reached a terminal.
        Log::info(kArea, QStringLiteral("SmartConnect's last transaction is older than payment %1: nothing was taken")
                             .arg(QString::fromStdString(rec.incompleteId)));
        markComplete();
        std::string text = "The card terminal never received this payment. Nothing was charged.";
        std::string title = "Alert..Payment...";
        co_await tell(std::move(text), std::move(title));
        co_return RecoveryEnd::Released;
    }
    if (match == Match::Unknown) {
        // Booking or dropping another transaction's outcome would take or lose real money.
        Log::warning(kArea, QStringLiteral("SmartConnect's last transaction is not payment %1 of %2: the payment stays open")
                                .arg(QString::fromStdString(rec.incompleteId), QString::fromStdString(rec.paying)));
        const std::optional<double> paying = parseAmount(rec.paying);
        std::string text = "The card terminal's last transaction is not this payment of " +
                           (paying ? Config::currency() + moneyText(*paying) : rec.paying) +
                           ". Check the terminal's own list of transactions; the payment stays open.";
        std::string title = "Alert..Payment...";
        co_await tell(std::move(text), std::move(title));
        co_return RecoveryEnd::Kept;
    }
    // Reached only for a matching transaction, so any other result is the final answer for this
    // payment and is shown to the operator as it came.
    if (result != "OK-ACCEPTED") {
        if (s_.settled) s_.settled(rec.invoiceNo, false);
        markComplete();
        std::string title = "Alert..Payment...";
        co_await tell(result, std::move(title));
        co_return RecoveryEnd::Released;
    }
    std::string text = "Payment Successful";
    std::string title = "Alert..";
    // The record is still open while this alert waits: a stop here makes the next run ask again
    // instead of losing the payment.
    co_await tell(std::move(text), std::move(title));
    RecoveryEnd end = co_await settle(std::move(rec));
    co_return end;
}

// Asks for the status until the transaction is complete, showing the terminal's progress
// meanwhile. The end carries the final reply or the user-error flag; with neither, a request
// failed or time ran out and the outcome is unknown.
QCoro::Task<PaymentRecovery::WindcaveEnd> PaymentRecovery::pollPayment(std::string reference) {
    const auto& services = s_.windcave.services();
    const auto& timing = s_.windcave.timing();
    const int64_t deadline = services.clock.nowMs() + timing.deadline.count();
    Navigator& nav = s_.dialogs.navigator();
    int shown = 0;
    std::string lastReceipt;
    WindcaveEnd end;
    // The deadline is checked only before a request, so one already under way may finish after it.
    while (services.clock.nowMs() < deadline) {
        std::optional<Json> scr = co_await s_.windcave.requestStatus(reference);
        if (!scr) break;
        if (scr->contains("Rcpt")) {
            const std::string text = PaymentIntegration::formatPrint(WindcaveXml::text(*scr, "Rcpt"));
            // Successive replies can repeat the same receipt; it is handed on only when its text
            // differs from the last one.
            if (!text.empty() && text != lastReceipt) {
                lastReceipt = text;
                s_.receipts.windcaveReceipt(text);
            }
        }
        if (WindcaveXml::text(*scr, "Complete") == "1") {
            if (shown) nav.close(shown);
            shown = 0;
            // Returns without an alert and without the reply; windcave() then releases the record
            // before it looks at any reference.
            if (WindcaveXml::resultText(*scr, "RT") == "User Error") {
                end.userError = true;
                co_return end;
            }
            std::string text = scr->contains("DL1") ? WindcaveXml::text(*scr, "DL1") : "\n" + WindcaveXml::text(*scr, "DL2");
            std::string title = "Alert..";
            co_await tell(std::move(text), std::move(title));
            end.scr = std::move(scr);
            co_return end;
        }
        // The old dialog closes before the next opens, so at most one progress dialog of this poll
        // is up; 0 means none.
        if (shown) nav.close(shown);
        DialogForm form = PaymentIntegration::progressForm(*scr);
        if (form.buttons.empty()) {
            shown = s_.dialogs.show(std::move(form));
        } else {
            // A QCoro task starts at once, so the dialog is already open when the next line reads
            // its id. Waiting for the answer here would stop the polling.
            QCoro::Task<RouteResult> pressed = s_.dialogs.ask(std::move(form));
            shown = nav.currentId();
            // Runs detached beside the poll. The lambda captures nothing and takes all it needs as
            // parameters, because captures would die with the temporary lambda while the coroutine
            // still waits. A dialog closed without a button gives no string and sends nothing.
            [](QCoro::Task<RouteResult> pressed, PaymentIntegration& windcave, std::string reference, std::string b1,
               std::string b2) -> QCoro::Task<void> {
                RouteResult r = co_await std::move(pressed);
                if (!r || !r->is_string()) co_return;
                std::string name = r->get<std::string>();
                std::string label = name == "B1" ? b1 : b2;
                co_await windcave.buttonResponse(std::move(name), std::move(label), std::move(reference));
            }(std::move(pressed), s_.windcave, reference, WindcaveXml::text(*scr, "B1"), WindcaveXml::text(*scr, "B2"));
        }
        co_await sleepFor(services.timers, timing.pollPause);
    }
    if (shown) nav.close(shown);
    co_return end;
}

QCoro::Task<RecoveryEnd> PaymentRecovery::windcave(PaymentRecoveryRecord rec) {
    DialogForm wait;
    wait.kind = "paymentWaiting";
    wait.text = "Requesting last transaction";
    wait.spinner = true;
    wait.dismissible = false;
    const int waiting = s_.dialogs.show(std::move(wait));
    WindcaveEnd end = co_await pollPayment(rec.incompleteId);
    // Closed before any branch below, so the waiting dialog never stays behind a result.
    s_.dialogs.navigator().close(waiting);
    if (end.userError) {
        markComplete();
        co_return RecoveryEnd::Released;
    }
    // A reply without a TxnRef is accepted; only a differing one is discarded, and the payment
    // then stays open.
    if (end.scr && end.scr->contains("TxnRef") && WindcaveXml::text(*end.scr, "TxnRef") != rec.incompleteId) {
        // An answer about another transaction says nothing about this one.
        Log::warning(kArea,
                     QStringLiteral("Windcave answered about transaction %1, not %2")
                         .arg(QString::fromStdString(WindcaveXml::text(*end.scr, "TxnRef")), QString::fromStdString(rec.incompleteId)));
        end.scr.reset();
    }
    if (!end.scr) {
        Log::warning(kArea, QStringLiteral("Windcave status not learnt: the payment stays open"));
        std::string text = "The payment status could not be read. It will be asked again at the next start.";
        std::string title = "Alert..Payment...";
        co_await tell(std::move(text), std::move(title));
        co_return RecoveryEnd::Kept;
    }
    if (!approved(*end.scr)) {
        // Windcave finished this transaction without taking the money: kept open, it would stop every
        // further card payment for nothing.
        markComplete();
        std::string text = "Payment failed";
        std::string title = "Alert..Payment...";
        co_await tell(std::move(text), std::move(title));
        co_return RecoveryEnd::Released;
    }
    std::string text = "Payment Successful";
    std::string title = "Alert..";
    // As the record is marked only in settle(), a stop during this alert leaves it open to be
    // asked again.
    co_await tell(std::move(text), std::move(title));
    RecoveryEnd booked = co_await settle(std::move(rec));
    co_return booked;
}

// Asks Verifone about this very reference, so no matching is needed. A definite refusal is marked
// before its alert; an approval only once it is booked.
QCoro::Task<RecoveryEnd> PaymentRecovery::verifone(PaymentRecoveryRecord rec) {
    QString address = QString::fromStdString(s_.pref.get(key::IP)).trimmed();
    QString port = QString::fromStdString(s_.pref.get(key::PORT)).trimmed();
    const PaymentStatus s = co_await s_.verifone.checkPaymentRequestStatus(address, port, rec.incompleteId);
    // An answer that says nothing about this transaction leaves it for staff; an approval is marked when
    // it is booked.
    const bool released = !isOutcomeUnknown(s) && !isApproval(s);
    if (released) markComplete();
    std::string title = "Alert..";
    if (s == PaymentStatus::PAYMENT_SUCCESS) {
        std::string text = "Payment Successful";
        co_await tell(std::move(text), std::move(title));
        RecoveryEnd end = co_await settle(std::move(rec));
        co_return end;
    }
    if (s == PaymentStatus::APPROVED_WITH_SIGNATURE) {
        std::string text = "Approved With Signature";
        RouteResult answer = co_await s_.dialogs.paymentAlert(text, title);
        // Three ways out: a yes books the payment, a dialog that closed without an answer keeps
        // the record open, and any other answer counts as a rejected signature and releases it.
        if (answeredTrue(answer)) {
            RecoveryEnd end = co_await settle(std::move(rec));
            co_return end;
        }
        if (!answer) co_return RecoveryEnd::Kept;
        markComplete();
        co_return RecoveryEnd::Released;
    }
    std::string text = verifoneText(s);
    co_await tell(std::move(text), std::move(title));
    // Covers refusals and unknown outcomes alike: the text comes from the status, and the record
    // was marked above only for a refusal.
    co_return released ? RecoveryEnd::Released : RecoveryEnd::Kept;
}

}  // namespace vorn
