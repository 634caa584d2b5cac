/*
 * Runs card payments through a cloud broker by posting URL-encoded forms and reading JSON replies.
 * A purchase is posted, its reply names a polling address, and that address is asked repeatedly
 * until the transaction completes, grows too old or answers unreadably. Pairing has to come first:
 * it stores the register id that purchases and last-transaction queries send, and both stop early
 * without one. Replies pass through one bounded parser, so a bad body looks like a missing one to
 * the code that reads it. The tasks use the controller's members after each wait, so the
 * controller and the services it refers to must outlive a running task.
 */
#include "terminals/SmartConnectController.h"
#include "terminals/TerminalsSettings.h"

#include <QDateTime>
#include <QTimeZone>

#include "base/BaseSettings.h"
#include "core/Log.h"
#include "core/Uuid.h"
#include "terminals/PaymentFormat.h"
#include "terminals/TerminalHttp.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("smartconnect");

// A broker's reply is a status and a receipt: the terminal request's own cap bounds it too.
constexpr size_t kReplyBytes = 256 * 1024;

// Read through the bounded reader (depth, members named twice, UTF-8, size): a reply it refuses is no
// answer, never a guess at which of two results counts.
Json parse(const QByteArray& body) {
    Json j = rec::parseJsonText(std::string_view(body.constData(), static_cast<size_t>(body.size())), kReplyBytes);
    // A refused body becomes JSON null, so the callers' is_object() tests cover bad JSON and
    // missing replies alike.
    if (j.is_discarded()) return Json(nullptr);
    return j;
}

// Reads body["data"][name] as text. A body or "data" that is no object, an absent member and a
// null member give "", so callers need only one emptiness test.
std::string dataText(const Json& body, const char* name) {
    if (!body.is_object()) return {};
    auto data = body.find("data");
    if (data == body.end() || !data->is_object()) return {};
    auto it = data->find(name);
    if (it == data->end() || it->is_null()) return {};
    // Text comes back without its JSON quotes; other values come back as JSON, so the number 12
    // gives "12" and true gives "true".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Encodes the value so that its own "&" or "=" cannot start another field: "A&B" goes out as
// "A%26B". The name is written as it is, so it must need no encoding.
QByteArray field(const char* name, const std::string& value) {
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(QString::fromStdString(value));
}
}  // namespace

std::string SmartConnectReply::transactionResult() const { return dataText(body, "TransactionResult"); }
std::string SmartConnectReply::receipt() const { return dataText(body, "Receipt"); }

// Puts the result under "data", where transactionResult() looks, so callers read a made-up reply
// as they read the broker's. Status 201 keeps it apart from a final 200, the status that gets a
// receipt printed.
SmartConnectReply SmartConnectReply::madeUp(const char* transactionResult) {
    return SmartConnectReply{201, Json{{"data", Json{{"TransactionResult", transactionResult}}}}};
}

void SmartConnectController::setAmount(double a) {
    amount_ = a;
    // Emitted on each call, even when the amount is unchanged. The purchase does not read this
    // field; it charges the amount passed to it.
    Q_EMIT amountChanged(a);
}

bool SmartConnectController::paired() const {
    // Asks for the stored value because the setting's declared default, "1", is not blank and
    // would pass for a pairing. An id of spaces alone counts as unpaired.
    auto id = s_.pref.stored(key::smartConnectApiUUid);
    return id && !QString::fromStdString(*id).trimmed().isEmpty();
}

DialogForm SmartConnectController::waitingForm(bool customerFacing) {
    DialogForm f;
    f.kind = "paymentWaiting";
    f.text =
        customerFacing ? "Please follow the eftpos machine to finish the payment" : "Please wait while we initiate payment transaction";
    f.spinner = true;
    return f;
}

// Built from the preference on each call, so a changed address applies from the next request. The
// purchase also uses it as the base for the polling address.
QUrl SmartConnectController::transactionUrl() const {
    return QUrl(QString::fromStdString(s_.pref.get(key::SMART_CONNECT_URL)) + QLatin1String(kTransactionPath));
}

QByteArray SmartConnectController::form(const char* transactionType, const std::string& amountCents) const {
    QByteArray out = field("POSRegisterID", s_.pref.get(key::smartConnectApiUUid));
    out += '&' + field("POSVendorName", "vorn pos vendor1");
    out += '&' + field("POSBusinessName", s_.pref.get(key::USER_NAME));
    out += '&' + field("TransactionType", transactionType);
    // An empty amount marks a query, which leaves out both the mode and the total. An amount of
    // zero arrives as "0", is not empty and is still sent.
    if (!amountCents.empty()) {
        out += '&' + field("TransactionMode", "ASYNC");
        out += '&' + field("AmountTotal", amountCents);
    }
    return out;
}

QCoro::Task<TerminalHttpReply> SmartConnectController::pairTerminal(QString pairingKey) {
    const std::string registerId = uuidV1();
    QUrl url(QString::fromStdString(s_.pref.get(key::SMART_CONNECT_URL)));
    // The key is one path segment whatever it holds: a "/" or "?" in it must not reach another path.
    QString base = url.path(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // The path is already percent-encoded here, and StrictMode takes it that way: a key "12/34"
    // stays the single segment "12%2F34".
    url.setPath(base + QLatin1String(kPairingPath) + QString::fromLatin1(QUrl::toPercentEncoding(pairingKey)), QUrl::StrictMode);
    TerminalHttpRequest req;
    req.method = "PUT";
    req.url = url;
    req.headers = {{"content-type", "application/x-www-form-urlencoded"}};
    QByteArray body = field("POSRegisterID", registerId);
    body += '&' + field("POSRegisterName", "vorn pos");
    body += '&' + field("POSVendorName", "vorn pos vendor1");
    body += '&' + field("POSBusinessName", s_.pref.get(key::USER_NAME));
    req.body = std::move(body);
    req.timeout = t_.requestTimeout;
    req.what = QStringLiteral("SmartConnect pairing");
    TerminalHttpReply reply = co_await terminalHttp(s_.nam, std::move(req));
    // Only 200 stores the new id; another 2xx status is logged as a refusal and leaves the earlier
    // id in place.
    if (reply.answered && reply.status == 200) {
        s_.pref.set(key::smartConnectApiUUid, registerId);
        Status kept = co_await s_.pref.persist();
        if (!kept) Log::error(kArea, QStringLiteral("register id not saved: %1").arg(QString::fromStdString(kept.error().message)));
        Log::info(kArea, QStringLiteral("register paired"));
    } else if (reply.answered) {
        Log::warning(kArea, QStringLiteral("pairing refused: HTTP %1").arg(reply.status));
    }
    co_return reply;
}

void SmartConnectController::closeDialog(int id) {
    // Id 0 stands for no dialog: a purchase without a dialog service has it, and polling() passes
    // it on purpose.
    if (s_.dialogs && id) s_.dialogs->navigator().close(id);
}

// Shows the waiting dialog, posts the purchase, then leaves the waiting to pollUntilDone(). Every
// return after the dialog is shown must close it first, or it would stay on screen.
QCoro::Task<SmartConnectReply> SmartConnectController::initialiseTransaction(double amount, bool customerFacing) {
    if (!paired()) {
        Log::warning(kArea, QStringLiteral("register is not paired with a terminal: no purchase sent"));
        co_return SmartConnectReply::madeUp("FAILED");
    }
    const int dialog = s_.dialogs ? s_.dialogs->show(waitingForm(customerFacing)) : 0;
    TerminalHttpRequest req;
    req.url = transactionUrl();
    req.headers = {{"content-type", "application/x-www-form-urlencoded; charset=utf-8"}};
    req.body = form("Card.Purchase", std::to_string(centsOf(amount)));
    req.timeout = t_.requestTimeout;
    req.what = QStringLiteral("SmartConnect purchase");
    TerminalHttpReply sent = co_await terminalHttp(s_.nam, std::move(req));
    if (!sent.answered || sent.status < 200 || sent.status >= 300) {
        Log::warning(kArea, QStringLiteral("purchase request failed: %1").arg(sent.answered ? QString::number(sent.status) : sent.error));
        closeDialog(dialog);
        co_return SmartConnectReply::madeUp("FAILED");
    }
    // An unreadable body gives "" here as well, so it ends in the same "FAILED" as a reply without
    // the address.
    const std::string pollingUrl = dataText(parse(sent.body), "PollingUrl");
    if (pollingUrl.empty()) {
        Log::warning(kArea, QStringLiteral("purchase reply has no polling address"));
        closeDialog(dialog);
        co_return SmartConnectReply::madeUp("FAILED");
    }
    // The broker may send a relative or a full address: "/a/b" keeps the scheme and host of the
    // transaction address, while a full one replaces it.
    const QUrl url = transactionUrl().resolved(QUrl(QString::fromStdString(pollingUrl)));
    // The broker hands the purchase to the terminal in its own time: the first poll waits the interval too.
    co_await sleepFor(s_.timers, t_.pollEvery);
    SmartConnectReply reply = co_await pollUntilDone(url, dialog);
    closeDialog(dialog);
    // Made-up replies carry 201, so a failure or time-out never reaches the receipt printer.
    if (reply.status == 200) {
        const std::string receipt = reply.receipt();
        if (!receipt.empty()) s_.receipts.smartConnectReceipt(receipt);
    }
    co_return reply;
}

// Unlike a purchase, this polls at once, touches no dialog and hands no receipt to the printer.
QCoro::Task<SmartConnectReply> SmartConnectController::polling(QString url) {
    QUrl address(url);
    SmartConnectReply reply = co_await pollUntilDone(std::move(address), 0);
    co_return reply;
}

// Sends one poll at a time until a return below ends the loop. There is no count of attempts: a
// transaction that stays incomplete is ended by the age of the broker's own time stamp.
QCoro::Task<SmartConnectReply> SmartConnectController::pollUntilDone(QUrl url, int dialog) {
    while (true) {
        TerminalHttpRequest req;
        req.method = "GET";
        req.url = url;
        req.timeout = t_.pollTimeout;
        req.what = QStringLiteral("SmartConnect poll");
        TerminalHttpReply got = co_await terminalHttp(s_.nam, std::move(req));
        // Only a timed-out request becomes "TIMEOUT"; other network errors fall through to the
        // "FAILED" below.
        if (!got.answered && got.timedOut) {
            closeDialog(dialog);
            co_return SmartConnectReply::madeUp("TIMEOUT");
        }
        const Json body = got.answered ? parse(got.body) : Json(nullptr);
        const auto stamp = body.is_object() ? body.find("transactionTimeStamp") : body.end();
        if (!got.answered || got.status < 200 || got.status >= 300 || !body.is_object() || stamp == body.end() || !stamp->is_string()) {
            Log::warning(kArea, QStringLiteral("poll reply not readable"));
            closeDialog(dialog);
            co_return SmartConnectReply::madeUp("FAILED");
        }
        // Read as UTC from the start, so a local clock change can never shift or void it.
        const QString text = QString::fromStdString(stamp->get<std::string>());
        // The stamp is 14 characters, date then time: "20240131094500" splits into "20240131" and
        // "094500", 09:45:00 UTC on 31 January 2024.
        const QDate day = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
        const QTime time = QTime::fromString(text.mid(8), QStringLiteral("HHmmss"));
        const QDateTime started(day, time, QTimeZone::utc());
        if (text.size() != 14 || !day.isValid() || !time.isValid()) {
            Log::warning(kArea, QStringLiteral("poll reply's time stamp not readable"));
            closeDialog(dialog);
            co_return SmartConnectReply::madeUp("FAILED");
        }
        // Whole seconds, with the fraction dropped: at the default limit of 90, an age of 90,999
        // ms counts as 90 and goes on, while 91,000 ms times out.
        const int64_t ageSeconds = (s_.clock.nowMs() - started.toMSecsSinceEpoch()) / 1000;
        if (ageSeconds > t_.maxAgeSeconds) {
            Log::warning(kArea, QStringLiteral("transaction not completed after %1 s").arg(ageSeconds));
            closeDialog(dialog);
            co_return SmartConnectReply::madeUp("TIMEOUT");
        }
        auto status = body.find("transactionStatus");
        if (status != body.end() && status->is_string() && status->get<std::string>() == "COMPLETED") {
            closeDialog(dialog);
            co_return SmartConnectReply{got.status, body};
        }
        co_await sleepFor(s_.timers, t_.pollEvery);
    }
}

// Asks once and does not poll. An HTTP error status is still a successful Result carrying that
// status, so callers must check it; the body is null when it could not be parsed.
QCoro::Task<Result<SmartConnectReply>> SmartConnectController::lastTransaction() {
    if (!paired()) {
        Log::warning(kArea, QStringLiteral("register is not paired with a terminal: no query sent"));
        co_return fail("this register is not paired with a SmartConnect terminal", Error::Code::Refused);
    }
    int dialog = 0;
    if (s_.dialogs) {
        DialogForm f;
        f.kind = "paymentWaiting";
        f.text = "Please wait while we check result for incomplete  transaction";
        f.spinner = true;
        dialog = s_.dialogs->show(std::move(f));
    }
    TerminalHttpRequest req;
    req.url = transactionUrl();
    req.headers = {{"content-type", "application/x-www-form-urlencoded; charset=utf-8"}};
    req.body = form("Journal.GetTransResult", std::string());
    req.timeout = t_.requestTimeout;
    req.what = QStringLiteral("SmartConnect last transaction");
    TerminalHttpReply got = co_await terminalHttp(s_.nam, std::move(req));
    // Closed before the reply is examined, so the error return and the normal one both leave no
    // dialog behind.
    closeDialog(dialog);
    if (!got.answered) co_return fail("SmartConnect not reached: " + got.error.toStdString(), Error::Code::Network);
    co_return SmartConnectReply{got.status, parse(got.body)};
}

}  // namespace vorn
