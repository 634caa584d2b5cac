/*
 * Pays out cash through the card terminal and books it. run takes the amount from the keypad,
 * triggers the terminal in a loop until it succeeds, goes silent or staff give up, shows the
 * result and stores a payment record. outcome turns a status into its message and whether it is
 * booked; nextStep gives the advice shown with Retry. A silent terminal is the one case where
 * staff, not the status, decide on the record. The record is written last, so an exit before that
 * point books nothing.
 */
#include "tables/TableCashOut.h"

#include <QString>
#include <cmath>

#include "access/PinGate.h"
#include "base/BaseSettings.h"
#include "base/Dialogs.h"
#include "base/Navigator.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ParseInteger.h"
#include "data/DatabaseController.h"
#include "access/AccessSettings.h"
#include "terminals/PaymentUtil.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("tables");
const char* kTitle = "Alert..";

// A setting that does not parse as an integer counts as the fallback.
int64_t settingInt(const Pref& pref, const Setting<std::string>& k, int64_t fallback) {
    return parseInteger(pref.get(k)).value_or(fallback);
}

// The amount typed on the keypad, when it reads as one.
std::optional<double> amountOf(const std::string& text) {
    bool ok = false;
    const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string money(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "$%.2f", v);
    return buf;
}
}  // namespace

// Three statuses are booked: success, approval with signature and settlement. There is no default
// label, so a compiler can warn when a new status lacks its case; an unlisted value still ends as
// "Unknown Error", unbooked.
TableCashOut::Row TableCashOut::outcome(PaymentStatus s) {
    switch (s) {
        case PaymentStatus::TERMINAL_BUSY:
            return {"Terminal Busy", false};
        case PaymentStatus::PAYMENT_SUCCESS:
            return {"Payment Successful", true};
        case PaymentStatus::PAYMENT_FAILED:
            return {"Payment Failed", false};
        case PaymentStatus::TRANSACTION_CANCELLED:
            return {"Transaction Canceled", false};
        case PaymentStatus::TRANSACTION_DECLINED:
            return {"Transaction declined", false};
        case PaymentStatus::HOST_UNAVAILABLE:
            return {"Host Unavailable", false};
        // Not booked by itself: run handles this status apart and lets staff decide.
        case PaymentStatus::NO_RESPONSE:
            return {kNoResponse, false};
        case PaymentStatus::SYSTEM_ERROR:
            return {"System error", false};
        case PaymentStatus::APPROVED_WITH_SIGNATURE:
            return {"Payment Successful", true};
        case PaymentStatus::SETTLEMENT_OK:
            return {"Settlement Ok", true};
        case PaymentStatus::UNKNOWN_ERROR:
            break;
    }
    return {"Unknown Error", false};
}

// run asks for this text only after a status that is neither booked nor NO_RESPONSE, as those
// leave its loop first.
std::string TableCashOut::nextStep(PaymentStatus s) {
    switch (s) {
        case PaymentStatus::HOST_UNAVAILABLE:
            return "The card terminal could not be reached, so nothing was paid out. Check that it is switched on and on the "
                   "network, and that its address and port in the EFTPOS settings are right, then press Retry. Back leaves "
                   "the cash-out.";
        case PaymentStatus::TERMINAL_BUSY:
            return "The card terminal is busy with another transaction, so nothing was paid out. Wait until it shows its idle "
                   "screen, then press Retry. Back leaves the cash-out.";
        case PaymentStatus::TRANSACTION_CANCELLED:
        case PaymentStatus::TRANSACTION_DECLINED:
        case PaymentStatus::PAYMENT_FAILED:
            return "Nothing was paid out. Press Retry to try the card again, or Back to leave the cash-out.";
        default:
            return "Nothing was paid out. Check the card terminal's screen, then press Retry, or Back to leave the cash-out.";
    }
}

QCoro::Task<void> TableCashOut::run(TableScreenServices s) {
    QString route = QStringLiteral("dialog:") + QString::fromLatin1(kKeypadKind);
    DialogForm form;
    form.kind = kKeypadKind;
    Json args = form.toJson();
    args["type"] = "Cash";
    args["amount"] = "0";
    RouteResult typed = co_await s.nav->push(std::move(route), std::move(args));
    // Leaving the keypad without a text answer ends the cash-out without a message.
    if (!typed || !typed->is_string()) co_return;
    const std::optional<double> amount = amountOf(typed->get<std::string>());
    if (!amount || *amount < 0) {
        std::string text =
            "\"" + typed->get<std::string>() + "\" is not an amount. Nothing was paid out: open Cash out again and type the amount.";
        std::string title = "Cash out";
        co_await s.dialogs->showAlert(std::move(text), std::move(title));
        co_return;
    }
    if (!s.verifone) {
        std::string text = "No card terminal is set up on this terminal, so nothing was paid out.";
        std::string title = "Cash out";
        co_await s.dialogs->showAlert(std::move(text), std::move(title));
        co_return;
    }
    PaymentStatus status = PaymentStatus::UNKNOWN_ERROR;
    std::string reference;
    for (;;) {
        // Read afresh on each try: the address may have been mended before Retry.
        const QString address = QString::fromStdString(s.pref->get(key::IP));
        const QString port = QString::fromStdString(s.pref->get(key::PORT));
        const std::string ms = std::to_string(s.clock->nowMs());
        // The last seven digits of the millisecond clock: 1700000123456 gives "0123456". It is
        // taken anew on each try, and the digits come round again after 10,000 seconds, so a
        // reference identifies a try only together with its time.
        reference = ms.size() > 7 ? ms.substr(ms.size() - 7) : ms;
        // The purchase is zero because the whole sum travels in cashOut.
        std::string purchase = "0";
        std::optional<double> cashOut = *amount;
        const bool cashOutOnly = true, customerFacing = false;
        status = co_await s.verifone->triggerPayment(std::move(purchase), address, port, reference, cashOut, cashOutOnly, customerFacing);
        // Silence leaves the loop just as a success does: the terminal may have paid out already,
        // and a Retry could pay a second time.
        if (status == PaymentStatus::NO_RESPONSE || outcome(status).records) break;
        DialogForm form;
        form.kind = kFailedKind;
        form.title = kTitle;
        form.text = outcome(status).message + "\n" + nextStep(status);
        form.buttons = {DialogButton("Retry", Json(true), "ok"), DialogButton("Back", Json(false), "cancel")};
        RouteResult again = co_await s.dialogs->ask(std::move(form));
        // Back, or an answer other than true, ends here with nothing recorded.
        if (!answeredTrue(again)) co_return;
    }
    const Row row = outcome(status);
    bool record = row.records;
    // Recording needs two consents here: staff confirm the message, then the PIN gate passes the
    // accept permission. If either is missing, record is false and nothing is stored.
    if (status == PaymentStatus::NO_RESPONSE) {
        std::string text = row.message, title = kTitle;
        RouteResult r = co_await s.dialogs->paymentAlert(std::move(text), std::move(title));
        if (answeredTrue(r)) {
            // Paying out cash the terminal never confirmed is a manager's call, as on the payment screen.
            std::optional<bool> force = s.pref->get(key::AUTO_LOGOUT);
            std::optional<std::string> permission = std::string(kAcceptPermission);
            const bool may = co_await s.gate->validateLockScreenPin(force, permission);
            record = may;
            // A refusal is logged as well, with amount, reference and staff id, since no payment
            // record is left to trace it by.
            Log::info(kArea, QStringLiteral("unconfirmed card cash-out of %1 (reference %2) %3 by staff %4")
                                 .arg(QString::fromStdString(money(*amount)), QString::fromStdString(reference),
                                      may ? QStringLiteral("accepted") : QStringLiteral("refused at the PIN gate"),
                                      QString::fromStdString(s.pref->get(key::STAFF_ID))));
        }
    } else {
        // Only booked outcomes get here, because the loop keeps the others, so the answer to this
        // message is not looked at.
        std::string text = row.message, title = kTitle;
        co_await s.dialogs->paymentAlertWithoutConfirm(std::move(text), std::move(title));
    }
    if (!record) co_return;
    const int64_t terminal = settingInt(*s.pref, key::TERMINAL_ID, 1);
    PaymentRecordObject p;
    p.recordId = s.data->payments().newRecordId(terminal);
    p.name = "EFTPOS";
    // The sum paid out goes into cashOut below; amount stays 0 because nothing was sold.
    p.amount = 0;
    p.terminalId = terminal;
    p.userId = settingInt(*s.pref, key::USER_ID, 1);
    p.date = s.clock->nowMs();
    p.credit = 1;
    p.refund = 0;
    p.isSync = 0;
    p.reason = "";
    p.trainingMode = s.pref->get(key::TRAINING_MODE);
    p.cashOut = *amount;
    Result<int64_t> stored = s.data->payments().insertPaymentRecord(p);
    // The terminal has already approved the payout and it is not undone here, so the failure is
    // logged and staff are told the amount to note.
    if (!stored) {
        Log::error(kArea, QStringLiteral("card cash-out of %1 not stored: %2")
                              .arg(QString::fromStdString(money(*amount)), QString::fromStdString(stored.error().message)));
        std::string text = "The card terminal paid out " + money(*amount) + " but it could not be recorded (" + stored.error().message +
                           "). Note the amount for the cash-up.";
        std::string title = "Cash out";
        co_await s.dialogs->showAlert(std::move(text), std::move(title));
    }
}

}  // namespace vorn
