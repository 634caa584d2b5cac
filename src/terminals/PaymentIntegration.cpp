/*
 * Runs Windcave purchases and refunds over HTTP: one request starts the transaction, then status
 * requests are repeated until the terminal reports it complete or the deadline passes. While
 * polling, the terminal's display lines and buttons are mirrored in dialogs, button presses are
 * sent back and receipts go to the receipt sink. A purchase and a refund share one busy flag, so a
 * second one is refused while either runs. Missing or unreadable status answers are reported as an
 * open outcome, not as a decline. After an approved purchase the card fee is added to the ticket's
 * surcharge and to the amount returned.
 */
#include "terminals/PaymentIntegration.h"
#include "terminals/TerminalsSettings.h"

#include <QString>
#include <algorithm>
#include <cctype>

#include "core/Log.h"
#include "core/Money.h"
#include "terminals/PaymentFormat.h"
#include "terminals/PaymentUtil.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("windcave");

std::string lower(std::string s) {
    // The unsigned char matters: tolower is undefined for negative values, which bytes above 127
    // can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Lowers the busy flag when the purchase ends, whichever way it ends.
struct BusyGuard {
    bool& flag;
    ~BusyGuard() { flag = false; }
};
}  // namespace

WindcaveXml::Identity PaymentIntegration::identity() const {
    return WindcaveXml::Identity{s_.pref.get(key::USER), s_.pref.get(key::KEY), s_.pref.get(key::STATION), s_.pref.get(key::DEVICE_ID)};
}

// Differs from the purchase identity only for settings that were never saved: those are sent as
// "1" instead of the setting's default.
WindcaveXml::Identity PaymentIntegration::refundIdentity() const {
    auto saved = [this](const Setting<std::string>& s) { return s_.pref.contains(s) ? s_.pref.get(s) : std::string("1"); };
    return WindcaveXml::Identity{saved(key::USER), saved(key::KEY), saved(key::STATION), saved(key::DEVICE_ID)};
}

// Cuts the receipt into lines of 27 characters, each closed by a line break: 30 characters give
// one line of 27 and one of 3. It cuts decoded text, not bytes, so an accented letter is not
// split. An empty receipt stays empty.
std::string PaymentIntegration::formatPrint(const std::string& receipt) {
    const QString text = QString::fromStdString(receipt);
    QString out;
    for (qsizetype i = 0; i < text.size(); i += 27) out += text.mid(i, 27) + QLatin1Char('\n');
    return out.toStdString();
}

// All four fields must agree; a completed transaction alone is not an approval. A field that
// differs makes the purchase a decline for the caller.
bool PaymentIntegration::approved(const Json& scr) {
    return WindcaveXml::text(scr, "Complete") == "1" && WindcaveXml::text(scr, "TxnStatusId") == "8" &&
           WindcaveXml::resultText(scr, "AP") == "1" && WindcaveXml::text(scr, "StatusId") == "6";
}

// Stricter than the purchase test: the result text must also read "APPROVED".
bool PaymentIntegration::refundApproved(const Json& scr) {
    return WindcaveXml::text(scr, "Complete") == "1" && WindcaveXml::text(scr, "TxnStatusId") == "8" &&
           WindcaveXml::resultText(scr, "RT") == "APPROVED" && WindcaveXml::resultText(scr, "AP") == "1" &&
           WindcaveXml::text(scr, "StatusId") == "6";
}

// A line the reply lacks becomes a single blank, so the result is never empty and can be shown as
// it is.
std::string PaymentIntegration::displayLines(const Json& scr) {
    const std::string dl1 = scr.contains("DL1") ? WindcaveXml::text(scr, "DL1") : " ";
    const std::string dl2 = scr.contains("DL2") ? WindcaveXml::text(scr, "DL2") : " ";
    return dl1 + " " + dl2;
}

DialogForm PaymentIntegration::progressForm(const Json& scr) {
    DialogForm f;
    f.kind = "windcaveProgress";
    f.text = WindcaveXml::text(scr, "DL1");
    if (scr.contains("DL2")) f.text += "\n" + WindcaveXml::text(scr, "DL2");
    f.spinner = true;
    f.dismissible = false;
    // The button shows the terminal's label but answers with its name, "B1" or "B2"; the answer
    // sent to the terminal needs both. A button the reply does not contain is left out.
    for (const char* b : {"B1", "B2"})
        if (scr.contains(b)) f.buttons.push_back(DialogButton{WindcaveXml::text(scr, b), Json(b), "ok"});
    return f;
}

void PaymentIntegration::closeDialog(int id) {
    // Id 0 means that no dialog was opened.
    if (s_.dialogs && id) s_.dialogs->navigator().close(id);
}

// Compares the formatted text with the last one handed over. Purchases and refunds clear that
// memory when they start, so two transactions with equal receipts both print; a single refund
// status check does not clear it.
void PaymentIntegration::handReceipt(const Json& scr) {
    if (!scr.contains("Rcpt")) return;
    const std::string text = formatPrint(WindcaveXml::text(scr, "Rcpt"));
    // Every status reply of a transaction repeats its receipt: it goes to the printer once.
    if (text.empty() || text == lastReceipt_) return;
    lastReceipt_ = text;
    s_.receipts.windcaveReceipt(text);
}

// Every request goes through here, with address and authorization read from the settings each
// time, so a changed setting applies from the next request on.
QCoro::Task<TerminalHttpReply> PaymentIntegration::post(QByteArray envelope, QString what) {
    TerminalHttpRequest r;
    r.url = QUrl(QString::fromStdString(s_.pref.get(key::WINDCAVE_URL)) + QLatin1String(kPath));
    r.headers = {
        {"content-type", "text/xmlc"},
        {"authorization", QByteArray::fromStdString(s_.pref.get(key::WINDCAVE_AUTHORIZATION))},
        {"SOAPAction", WindcaveXml::soapAction()},
    };
    r.body = std::move(envelope);
    r.timeout = t_.requestTimeout;
    r.what = std::move(what);
    TerminalHttpReply reply = co_await terminalHttp(s_.nam, std::move(r));
    co_return reply;
}

// Asks once with the purchase identity and returns the raw reply: no dialog, no receipt and no
// verdict.
QCoro::Task<std::optional<Json>> PaymentIntegration::requestStatus(std::string transactionRef) {
    PollMode mode{identity()};
    std::optional<Json> scr = co_await statusOf(std::move(transactionRef), std::move(mode));
    co_return scr;
}

// Gives nothing in three cases: no answer, an HTTP status outside 200 to 299, or a body that
// cannot be read. Callers cannot tell these apart and must take each as "not known", not as
// declined.
QCoro::Task<std::optional<Json>> PaymentIntegration::statusOf(std::string transactionRef, PollMode mode) {
    const QByteArray envelope = WindcaveXml::status(mode.id, transactionRef);
    if (mode.logged) s_.log.write(QString::fromUtf8(envelope));
    QString what = QStringLiteral("Windcave status");
    TerminalHttpReply reply = co_await post(envelope, std::move(what));
    if (!reply.answered) co_return std::nullopt;
    if (mode.logged) s_.log.write(QString::fromUtf8(reply.body));
    if (reply.status < 200 || reply.status >= 300) {
        Log::warning(kArea, QStringLiteral("status request answered HTTP %1").arg(reply.status));
        co_return std::nullopt;
    }
    std::optional<Json> scr = WindcaveXml::scr(reply.body);
    if (!scr) Log::warning(kArea, QStringLiteral("status reply of %1 bytes is not readable").arg(reply.body.size()));
    co_return scr;
}

QCoro::Task<void> PaymentIntegration::buttonResponse(std::string name, std::string label, std::string transactionRef) {
    const QByteArray envelope = WindcaveXml::button(identity(), transactionRef, name, label);
    s_.log.write(QString::fromUtf8(envelope));
    QString what = QStringLiteral("Windcave button answer");
    TerminalHttpReply reply = co_await post(envelope, std::move(what));
    Log::debug(kArea, QStringLiteral("button answer %1: HTTP %2").arg(QString::fromStdString(name)).arg(reply.status));
}

// Follows a transaction that was already sent, with a full new deadline counted from this call. It
// neither checks nor raises the busy flag.
QCoro::Task<std::optional<Json>> PaymentIntegration::pollPayment(std::string reference, std::string transactionRef, bool customerFacing) {
    (void)reference;
    const int64_t deadline = s_.clock.nowMs() + t_.deadline.count();
    PollMode mode{identity()};
    std::optional<Json> scr = co_await poll(std::move(transactionRef), customerFacing, 0, deadline, std::move(mode));
    co_return scr;
}

// Asks for the status until it is complete and returns that final reply, or nothing when the
// outcome stays open. It takes over the waiting dialog passed in and closes it once there is
// something newer to show, or at the end.
QCoro::Task<std::optional<Json>> PaymentIntegration::poll(std::string transactionRef, bool customerFacing, int waitingDialog,
                                                          int64_t deadlineMs, PollMode mode) {
    int shown = waitingDialog;
    std::optional<Json> result;
    while (true) {
        // Checked before each request, so a request begun just in time may still finish after the
        // deadline and its answer counts.
        if (s_.clock.nowMs() >= deadlineMs) {
            Log::warning(kArea, QStringLiteral("no final status in time: the outcome is open"));
            break;
        }
        // The status call consumes its mode, so each round hands over a copy and keeps the
        // original for the next.
        PollMode asked = mode;
        std::optional<Json> scr = co_await statusOf(transactionRef, std::move(asked));
        // One failed status request ends the polling at once; there is no second try, and the
        // caller gets an open outcome.
        if (!scr) break;
        handReceipt(*scr);
        if (WindcaveXml::text(*scr, "Complete") == "1") {
            const std::string lines = displayLines(*scr);
            // The sound depends on the displayed words, in any case of letters, and not on the
            // approval fields.
            if (mode.sounds && lower(lines).find("fail") != std::string::npos && s_.errorSound) s_.errorSound();
            if (s_.dialogs) {
                std::string title = mode.resultTitle;
                co_await s_.dialogs->paymentAlertWithoutConfirm(lines, title, customerFacing);
            }
            result = std::move(scr);
            break;
        }
        closeDialog(shown);
        // Reset so that the closing step after the loop does not close the same dialog again when
        // no new one was opened.
        shown = 0;
        if (s_.dialogs) {
            DialogForm form = progressForm(*scr);
            // The mode overrides the form's own setting, which does not let the dialog be
            // dismissed.
            form.dismissible = mode.dismissible;
            if (form.buttons.empty()) {
                shown = s_.dialogs->show(std::move(form));
            } else {
                // The question is started but not awaited, so polling goes on while it is open:
                // the terminal may move on without a press. QCoro tasks start running at once,
                // which is why the dialog's id can be read on the next line.
                QCoro::Task<RouteResult> pressed = s_.dialogs->ask(std::move(form));
                shown = s_.dialogs->navigator().currentId();
                // The task is left to run by itself and uses this object, which therefore has to
                // outlive it. The labels are copied now because the reply is gone after this
                // round.
                answerButtonAs(std::move(pressed), transactionRef, WindcaveXml::text(*scr, "B1"), WindcaveXml::text(*scr, "B2"), mode);
            }
        }
        co_await sleepFor(s_.timers, t_.pollPause);
    }
    closeDialog(shown);
    co_return result;
}

// Sends one button press to the terminal under the identity of the running poll, so a refund's
// buttons are answered with the refund identity. A dialog that ends without a text answer sends
// nothing.
QCoro::Task<void> PaymentIntegration::answerButtonAs(QCoro::Task<RouteResult> pressed, std::string transactionRef, std::string b1,
                                                     std::string b2, PollMode mode) {
    RouteResult r = co_await std::move(pressed);
    if (!r || !r->is_string()) co_return;
    std::string name = r->get<std::string>();
    std::string label = name == "B1" ? b1 : b2;
    const QByteArray envelope = WindcaveXml::button(mode.id, transactionRef, name, label);
    if (mode.logged) s_.log.write(QString::fromUtf8(envelope));
    QString what = QStringLiteral("Windcave button answer");
    TerminalHttpReply reply = co_await post(envelope, std::move(what));
    Log::debug(kArea, QStringLiteral("button answer %1: HTTP %2").arg(QString::fromStdString(name)).arg(reply.status));
}

// Returns what the customer was charged in total. With the surcharge setting off, or no fee in the
// reply, that is the amount asked and the ticket is left alone.
QCoro::Task<double> PaymentIntegration::applySurcharge(Json scr, double amount, std::string reference) {
    if (!s_.pref.get(key::SURCHARGE_ENABLE)) co_return amount;
    auto result = scr.find("Result");
    if (result == scr.end() || !result->is_object() || !result->contains("AmtS")) co_return amount;
    // The fee arrives in cents; a text that is no number counts as 0, so no fee.
    const double cents = parseAmount(WindcaveXml::resultText(scr, "AmtS")).value_or(0.0);
    // No card fee: the ticket keeps the surcharge it already has.
    if (cents == 0) co_return amount;
    if (s_.tickets) {
        std::optional<TicketsObject> ticket = co_await s_.tickets->ticketById(reference);
        if (!ticket) {
            Log::debug(kArea, QStringLiteral("card fee not added: no ticket with this reference"));
        } else if (ticket->subtotal == 0) {
            Log::debug(kArea, QStringLiteral("card fee not added: the ticket's subtotal is 0"));
        } else {
            // The ticket holds a percentage only: kept unrounded, so that the surcharge it shows is in
            // cents what the terminal charged (a rounded percentage of 1000.00 turns 15.04 into 15.00).
            const int64_t feeCents = toCents(cents / 100.0);
            const int64_t baseCents = toCents(ticket->surcharge / 100.0 * ticket->subtotal);
            // Cents divided by a subtotal in whole currency units is already a percentage. A
            // subtotal of 200.00 with a 10 % surcharge has 2000 cents; a card fee of 3.00 adds
            // 300, and 2300 / 200 gives 11.5 %, which is 23.00. A subtotal of 0 was ruled out
            // above.
            const double percent = static_cast<double>(feeCents + baseCents) / ticket->subtotal;
            Status stored = co_await s_.tickets->setSurcharge(percent, reference);
            // The terminal has already charged the fee, so a ticket that could not be updated is
            // logged and the total returned still includes it.
            if (!stored) Log::warning(kArea, QStringLiteral("card fee not stored: %1").arg(QString::fromStdString(stored.error().message)));
        }
    }
    co_return amount + cents / 100.0;
}

QCoro::Task<PaymentReturn> PaymentIntegration::paymentIntegration(double amount, std::string reference, bool customerFacing,
                                                                  std::optional<double> cashOut, std::string transactionRef) {
    if (busy_) {
        Log::warning(kArea, QStringLiteral("a purchase is running: the new one is refused"));
        // Nothing was sent, so the outcome is known: not paid. The missing value sets this refusal
        // apart from a decline.
        co_return PaymentReturn{false, std::nullopt, true};
    }
    busy_ = true;
    // Placed right after the flag is raised so that each later return lowers it; a flag left up
    // would refuse all further purchases and refunds.
    BusyGuard guard{busy_};
    lastReceipt_.clear();
    const int waiting = s_.dialogs ? s_.dialogs->show(PaymentUtil::waitingForm(customerFacing)) : 0;
    // Counted from before the purchase is sent, so a slow purchase request shortens the time left
    // for polling.
    const int64_t deadline = s_.clock.nowMs() + t_.deadline.count();

    const QByteArray envelope = WindcaveXml::purchase(identity(), amount, cashOut, transactionRef, reference);
    s_.log.write(QString::fromUtf8(envelope));
    QString what = QStringLiteral("Windcave purchase");
    TerminalHttpReply sent = co_await post(envelope, std::move(what));
    if (!sent.answered) {
        closeDialog(waiting);
        // Without an answer the outcome is known only if the request cannot have reached the
        // service. If it may have arrived, the card may have been charged, and the caller hears
        // that the outcome is open.
        co_return PaymentReturn{false, amount, !sent.mayHaveArrived};
    }
    s_.log.write(QString::fromUtf8(sent.body));
    // The terminal takes the purchase in its own time: a status request right behind the purchase's reply
    // finds it not yet started, so the first check waits the interval too.
    co_await sleepFor(s_.timers, t_.pollPause);

    PollMode mode{identity()};
    std::optional<Json> final = co_await poll(transactionRef, customerFacing, waiting, deadline, std::move(mode));
    closeDialog(waiting);
    // No final status means open, while a final status that is not an approval is a known decline.
    // The caller acts differently on the two, so they must stay apart.
    if (!final) co_return PaymentReturn{false, amount, false};
    if (!approved(*final)) co_return PaymentReturn{false, amount, true};
    if (s_.successSound) s_.successSound();
    const double value = co_await applySurcharge(*final, amount, reference);
    co_return PaymentReturn{true, value, true};
}

QCoro::Task<CardRefund> PaymentIntegration::windcaveRefund(double amount, std::string transactionRef) {
    if (busy_) {
        Log::warning(kArea, QStringLiteral("a card transaction is running: the refund is refused"));
        // Reported as declined because no refund was sent; the operation under way is not
        // disturbed.
        co_return CardRefund{CardRefundResult::Declined, transactionRef, "The card terminal is busy with another transaction."};
    }
    busy_ = true;
    BusyGuard guard{busy_};
    lastReceipt_.clear();
    int waiting = 0;
    if (s_.dialogs) {
        DialogForm f;
        f.kind = "windcaveRefundWaiting";
        f.text = "Please wait while we initiate payment refund";
        f.spinner = true;
        f.textSize = 24;
        waiting = s_.dialogs->show(std::move(f));
    }
    const int64_t deadline = s_.clock.nowMs() + t_.deadline.count();
    PollMode mode{refundIdentity(), false, true, false, "Alert.."};
    const QByteArray envelope = WindcaveXml::refund(mode.id, amount, transactionRef);
    QString what = QStringLiteral("Windcave refund");
    TerminalHttpReply sent = co_await post(envelope, std::move(what));
    // Only a request that surely never arrived ends here as declined. One that may have arrived is
    // still followed by polling, since the refund could be running; a purchase in that position
    // returns at once instead.
    if (!sent.answered && !sent.mayHaveArrived) {
        closeDialog(waiting);
        co_return CardRefund{CardRefundResult::Declined, transactionRef, "The card terminal's service could not be reached."};
    }
    // The refund request's own reply says nothing of the outcome: the status poll does, the interval after it.
    co_await sleepFor(s_.timers, t_.pollPause);
    std::optional<Json> final = co_await poll(transactionRef, false, waiting, deadline, std::move(mode));
    closeDialog(waiting);
    if (!final) {
        Log::error(kArea, QStringLiteral("card refund %1 of %2: no final status, the outcome is open")
                              .arg(QString::fromStdString(transactionRef), QString::fromStdString(shortestDecimal(amount))));
        co_return CardRefund{CardRefundResult::Unknown, transactionRef,
                             "The card terminal did not confirm the refund in time, or its answer could not be read."};
    }
    // The poll has handed the terminal's receipt to the printer already.
    if (refundApproved(*final)) co_return CardRefund{CardRefundResult::Approved, transactionRef, {}};
    co_return CardRefund{CardRefundResult::Declined, transactionRef, displayLines(*final)};
}

// Asks once about an earlier refund, without dialogs or the busy flag. Anything short of a
// complete transaction is unknown, so a refund still in progress is not mistaken for a declined
// one.
QCoro::Task<CardRefund> PaymentIntegration::refundStatus(std::string transactionRef) {
    PollMode mode{refundIdentity(), false, true, false, "Alert.."};
    std::optional<Json> scr = co_await statusOf(transactionRef, std::move(mode));
    if (!scr || WindcaveXml::text(*scr, "Complete") != "1") {
        co_return CardRefund{CardRefundResult::Unknown, transactionRef,
                             "The card terminal's service did not say whether this refund went through."};
    }
    // An answer that names another transaction must neither decide this refund nor print its
    // receipt, so the check comes before both. A reply without the field is accepted.
    if (scr->contains("TxnRef") && WindcaveXml::text(*scr, "TxnRef") != transactionRef) {
        co_return CardRefund{CardRefundResult::Unknown, transactionRef, "The card terminal's service answered about another transaction."};
    }
    handReceipt(*scr);
    if (refundApproved(*scr)) co_return CardRefund{CardRefundResult::Approved, transactionRef, {}};
    co_return CardRefund{CardRefundResult::Declined, transactionRef, displayLines(*scr)};
}

}  // namespace vorn
