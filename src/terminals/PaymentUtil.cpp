/*
 * Talks to a Verifone terminal over TCP for purchases, status checks and logons, and hands
 * settlements to a payment driver over HTTP. The TCP coroutines validate the port and ask NetGuard
 * before dialling, then own a run object through a shared_ptr and wait on its completions while
 * socket signals and timers drive it. Purchases and status checks share one run class and differ
 * by a flag; a logon has a smaller one. In both, the first result wins, and the socket and the
 * protocol timers are released before it is delivered.
 */
#include "terminals/PaymentUtil.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <vector>

#include "base/BaseSettings.h"
#include "base/ErrorReport.h"
#include "base/NetworkUtil.h"
#include "base/Pref.h"
#include "core/Completion.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "terminals/PaymentFormat.h"
#include "terminals/VerifoneFrame.h"
#include "terminals/VerifoneFrameReader.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
// The payment driver's answer to a settlement is a status and a message.
constexpr size_t kDriverReplyBytes = 64 * 1024;
const QString kArea = QStringLiteral("verifone");

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// One run's state: its socket, its timers and its single answer. Callbacks hold it weakly, so whatever
// fires after the run has gone finds nothing to act on.
class Run : public std::enable_shared_from_this<Run> {
public:
    Run(TimerSource& timers, Dialogs* dialogs, PaymentUtil::Timing timing, bool recheck)
        : timers_(timers), dialogs_(dialogs), timing_(timing), recheck_(recheck) {}
    // Covers a run that goes away without an answer; after finish() these three calls find nothing
    // left to do.
    ~Run() {
        cancelTimers();
        closeDialog();
        dropSocket();
    }

    // Settled once: true on connecting, false on an error or time-out before that. The coroutine
    // waits for it before it sends anything.
    Completion<bool> connected;
    // Completed by finish() alone.
    Completion<PaymentStatus> answer;
    // The status request, kept so that each tick and each resend can send the same bytes again.
    QByteArray statusFrame;
    std::string reference;  // the run's, as sent

    void openDialog(DialogForm form) {
        if (dialogs_) dialogId_ = dialogs_->show(std::move(form));
    }
    // Closes this run's own dialog only, wherever it stands, never whatever the caller opened meanwhile.
    void closeDialog() {
        // An id of 0 means no dialog is open, so a second call does nothing.
        if (dialogs_ && dialogId_) dialogs_->navigator().close(dialogId_);
        dialogId_ = 0;
    }

    void connectTo(const QString& host, quint16 port) {
        // The socket has no parent: the run owns it and releases it through dropSocket().
        socket_ = new QTcpSocket();
        std::weak_ptr<Run> weak = weak_from_this();
        // The locked pointer keeps the run alive until the handler returns, even if finishing lets
        // the coroutine give up its own reference meanwhile.
        QObject::connect(socket_, &QTcpSocket::connected, socket_, [weak]() {
            if (auto r = weak.lock()) r->onConnected();
        });
        QObject::connect(socket_, &QTcpSocket::errorOccurred, socket_, [weak](QAbstractSocket::SocketError e) {
            if (auto r = weak.lock()) r->onError(e);
        });
        QObject::connect(socket_, &QTcpSocket::readyRead, socket_, [weak]() {
            if (auto r = weak.lock()) r->onReadyRead();
        });
        // The connection's own time-out runs on real time, like every network time-out: the run's
        // timers are the terminal protocol's, which a test moves without racing the socket.
        QTimer::singleShot(timing_.connectTimeout, socket_, [weak]() {
            if (auto r = weak.lock()) r->onConnectTimeout();
        });
        socket_->connectToHost(host, port);
    }

    void armGuard() {
        std::weak_ptr<Run> weak = weak_from_this();
        // Started once after connecting and not restarted by replies, so a terminal that keeps
        // sending non-final answers still cannot hold the run open for ever.
        guardTimer_ = timers_.start(timing_.guard, [weak]() {
            if (auto r = weak.lock()) r->finish(PaymentStatus::NO_RESPONSE, QStringLiteral("no final answer in time"));
        });
    }

    void startTicks() {
        // Cancelling first leaves one tick timer at a time, whether the call comes from the start
        // of the run, a reply or the previous tick.
        timers_.cancel(tickTimer_);
        std::weak_ptr<Run> weak = weak_from_this();
        tickTimer_ = timers_.start(timing_.statusEvery, [weak]() {
            if (auto r = weak.lock()) r->onTick();
        });
    }

    bool send(const QByteArray& frame) {
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return false;
        // write() only queues the bytes: true means that Qt took the whole frame, not that the
        // terminal has received it.
        return socket_->write(frame) == frame.size();
    }

    // Ends the run with its single answer; later calls return at once. The clean-up comes before
    // complete(), so whoever waits for the answer finds the dialog closed, the timers stopped and
    // the socket released.
    void finish(PaymentStatus s, const QString& why) {
        if (answer.isDone()) return;
        Log::info(kArea, QStringLiteral("%1 answers %2 (%3)")
                             .arg(recheck_ ? QStringLiteral("status check") : QStringLiteral("payment"),
                                  QString::fromStdString(toString(s)), why));
        cancelTimers();
        closeDialog();
        dropSocket();
        answer.complete(s);
    }

private:
    void onConnected() { connected.complete(true); }

    void onConnectTimeout() {
        // The connect time-out is not cancelled on success, so it can also fire on a connected
        // socket and must then leave it alone.
        if (connected.isDone()) return;
        Log::warning(kArea, QStringLiteral("terminal connection timed out"));
        dropSocket();
        connected.complete(false);
    }

    void onError(QAbstractSocket::SocketError e) {
        const QString what = socket_ ? socket_->errorString() : QString::number(static_cast<int>(e));
        // Still connecting, so no request has gone out; both coroutines turn the false into
        // HOST_UNAVAILABLE.
        if (!connected.isDone()) {
            Log::warning(kArea, QStringLiteral("terminal not reached: %1").arg(what));
            dropSocket();
            connected.complete(false);
            return;
        }
        if (recheck_) {
            // The status check goes on: the tick limit or the guard ends it.
            Log::warning(kArea, QStringLiteral("status check socket error: %1").arg(what));
            return;
        }
        if (answer.isDone()) return;
        ErrorReport::report(QStringLiteral("terminal socket error: %1").arg(what),
                            {{QStringLiteral("place"), QStringLiteral("Payment Util Socket")}});
        // The purchase request went out: the terminal may have taken the card all the same.
        finish(PaymentStatus::NO_RESPONSE, QStringLiteral("socket error after the request, outcome unknown: %1").arg(what));
    }

    void onReadyRead() {
        if (!socket_) return;
        const QByteArray bytes = socket_->readAll();
        for (const std::string& payload : reader_.feed(bytes)) {
            // One read can yield several payloads; once one of them has ended the run, the rest
            // are dropped.
            if (answer.isDone()) return;
            onReply(payload);
        }
    }

    void onReply(const std::string& payload) {
        // fields[1] is compared as the reference and fields[3] read as the response code, so a
        // usable reply has at least four fields. In a run for "A1", a reply carrying "B2" is
        // foreign, while one with an empty reference is taken as its own.
        const auto fields = VerifoneFrame::fields(payload);
        // A reply about another transaction (a late answer to an earlier sale) says nothing of this one.
        // The status check passes it by and asks on; a payment cannot tell what became of its own request,
        // so its outcome is open and the recovery asks the terminal.
        if (fields.size() >= 4 && !fields[1].empty() && fields[1] != reference) {
            Log::warning(kArea, QStringLiteral("a reply for reference %1 while asking about %2")
                                    .arg(QString::fromStdString(fields[1]), QString::fromStdString(reference)));
            if (!recheck_) finish(PaymentStatus::NO_RESPONSE, QStringLiteral("the terminal answered about another transaction"));
            return;
        }
        // Any reply shows the terminal is alive: the next status request waits a full period again.
        startTicks();
        if (fields.size() < 4) {
            Log::warning(kArea, QStringLiteral("ignored a reply of %1 fields").arg(fields.size()));
            return;
        }
        // No value means the code is not final: the run stays open and asks again below.
        const auto status = VerifoneFrame::statusForCode(fields[3]);
        if (status) {
            finish(*status, QStringLiteral("response code %1").arg(QString::fromStdString(fields[3])));
            return;
        }
        std::weak_ptr<Run> weak = weak_from_this();
        // Each non-final reply schedules its own status request, besides the regular tick. The
        // handles are collected so that finish() can cancel them all.
        resendTimers_.push_back(timers_.start(timing_.resendAfter, [weak]() {
            auto r = weak.lock();
            if (!r || r->answer.isDone()) return;
            // A failed resend takes down the dialog but gives no answer; the ticks and the guard
            // go on.
            if (!r->send(r->statusFrame)) r->closeDialog();
        }));
    }

    void onTick() {
        // This handle has just fired; clearing it keeps startTicks() from cancelling it again.
        tickTimer_ = 0;
        if (answer.isDone()) return;
        const bool sent = send(statusFrame);
        // A payment counts only the requests that went out, a status check counts each tick. The
        // check goes on after a socket error, so with a limit of 3 it still ends on its third tick
        // although nothing could be sent.
        if (sent || recheck_) ++ticks_;
        if (ticks_ >= timing_.tickLimit) {
            // A purchase that went out and was never answered may have been taken.
            finish(recheck_ ? PaymentStatus::HOST_UNAVAILABLE : PaymentStatus::NO_RESPONSE,
                   QStringLiteral("%1 status requests without a reply").arg(ticks_));
            return;
        }
        startTicks();
    }

    // Handles are set to 0 and the list is emptied, so a call from finish() followed by one from
    // the destructor cancels nothing twice.
    void cancelTimers() {
        for (TimerSource::Handle* h : {&guardTimer_, &tickTimer_}) {
            timers_.cancel(*h);
            *h = 0;
        }
        for (auto h : resendTimers_) timers_.cancel(h);
        resendTimers_.clear();
    }

    void dropSocket() {
        if (!socket_) return;
        // Disconnected before close(), so that closing cannot call back into the run's own
        // handlers.
        QObject::disconnect(socket_, nullptr, nullptr, nullptr);
        socket_->close();
        // Perhaps inside one of its own signals: deleted once the event loop is back.
        socket_->deleteLater();
        socket_ = nullptr;
    }

    // Held by reference: the timer source must outlive the run, whose destructor still uses it.
    TimerSource& timers_;
    Dialogs* dialogs_;
    PaymentUtil::Timing timing_;
    // True for a status check, false for a purchase. A check rides out socket errors and foreign
    // replies, because it can simply ask again; a purchase ends on either with NO_RESPONSE.
    bool recheck_;
    QTcpSocket* socket_ = nullptr;
    VerifoneFrameReader reader_{kArea};
    int ticks_ = 0;
    int dialogId_ = 0;
    TimerSource::Handle guardTimer_ = 0, tickTimer_ = 0;
    std::vector<TimerSource::Handle> resendTimers_;
};

// Accepts 1 to 65535 with surrounding blanks: " 8080 " gives 8080, while "", "0" and "65536" are
// refused. On false, port is left as it was.
bool parsePort(const QString& text, quint16& port) {
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok);
    if (!ok || v == 0 || v > 65535) return false;
    port = static_cast<quint16>(v);
    return true;
}

// One logon: its socket, its listening window and its single answer. Callbacks hold it weakly.
class LogonRun : public std::enable_shared_from_this<LogonRun> {
public:
    LogonRun(TimerSource& timers, PaymentUtil::Timing timing) : timers_(timers), timing_(timing) {}
    ~LogonRun() {
        timers_.cancel(listen_);
        dropSocket();
    }

    Completion<LogonOutcome> done;

    void start(const QString& host, quint16 port, QByteArray request) {
        // Kept until the socket connects; onConnected() sends it.
        request_ = std::move(request);
        socket_ = new QTcpSocket();
        std::weak_ptr<LogonRun> weak = weak_from_this();
        QObject::connect(socket_, &QTcpSocket::connected, socket_, [weak]() {
            if (auto r = weak.lock()) r->onConnected();
        });
        QObject::connect(socket_, &QTcpSocket::errorOccurred, socket_, [weak](QAbstractSocket::SocketError) {
            if (auto r = weak.lock()) r->onError();
        });
        QObject::connect(socket_, &QTcpSocket::readyRead, socket_, [weak]() {
            if (auto r = weak.lock()) r->onReadyRead();
        });
        QTimer::singleShot(timing_.connectTimeout, socket_, [weak]() {
            // Once connected, the listening window takes over and this time-out has no effect.
            if (auto r = weak.lock(); r && !r->connected_)
                r->finish({LogonOutcome::Kind::NotReached,
                           {},
                           QStringLiteral("no connection within %1 s").arg(r->timing_.connectTimeout.count() / 1000)});
        });
        socket_->connectToHost(host, port);
    }

private:
    void onConnected() {
        // Set before the write, since from here on a socket error counts as NoAnswer instead of
        // NotReached.
        connected_ = true;
        if (socket_->write(request_) != request_.size()) {
            finish({LogonOutcome::Kind::NotReached, {}, QStringLiteral("the logon request could not be sent")});
            return;
        }
        std::weak_ptr<LogonRun> weak = weak_from_this();
        // One window for the whole logon: replies that are not final do not extend it.
        listen_ = timers_.start(timing_.logonListen, [weak]() {
            if (auto r = weak.lock()) r->finish({LogonOutcome::Kind::NoAnswer, {}, QStringLiteral("the terminal did not answer")});
        });
    }

    void onError() {
        // Copied first, because finish() releases the socket the text comes from.
        const QString what = socket_ ? socket_->errorString() : QString();
        if (!connected_) finish({LogonOutcome::Kind::NotReached, {}, what});
        else finish({LogonOutcome::Kind::NoAnswer, {}, QStringLiteral("the connection ended without an answer (%1)").arg(what)});
    }

    void onReadyRead() {
        if (!socket_) return;
        for (const std::string& payload : reader_.feed(socket_->readAll())) {
            const auto fields = VerifoneFrame::fields(payload);
            // A short reply has no response code to read; it is skipped and the listening goes on.
            if (fields.size() < 4) {
                Log::debug(kArea, QStringLiteral("logon: ignored a reply of %1 fields").arg(fields.size()));
                continue;
            }
            Log::info(kArea, QStringLiteral("logon answered %1").arg(QString::fromStdString(fields[3])));
            if (fields[3] == "??") continue;  // not final yet
            finish({fields[3] == "00" ? LogonOutcome::Kind::LoggedOn : LogonOutcome::Kind::Refused, fields[3], {}});
            return;
        }
    }

    void finish(LogonOutcome out) {
        // An error, a time-out and a reply can all arrive here; the first one decides and the
        // others are ignored.
        if (done.isDone()) return;
        timers_.cancel(listen_);
        listen_ = 0;
        dropSocket();
        done.complete(std::move(out));
    }

    void dropSocket() {
        if (!socket_) return;
        QObject::disconnect(socket_, nullptr, nullptr, nullptr);
        socket_->close();
        socket_->deleteLater();
        socket_ = nullptr;
    }

    TimerSource& timers_;
    PaymentUtil::Timing timing_;
    QByteArray request_;
    QTcpSocket* socket_ = nullptr;
    VerifoneFrameReader reader_{kArea};
    bool connected_ = false;
    TimerSource::Handle listen_ = 0;
};
}  // namespace

// Builds the request text for the command and wraps it as a frame ready to send. A command that
// VerifoneFrame has no text for gives an Invalid error, so callers must test the result before
// using the frame.
Result<QByteArray> PaymentUtil::makeTransactionRequest(const std::string& amount, const std::string& reference, const std::string& command,
                                                       const std::optional<std::string>& cashOut) {
    auto text = VerifoneFrame::requestText(command, reference, amount, cashOut);
    if (!text) return fail("no terminal request for command " + command, Error::Code::Invalid);
    return VerifoneFrame::frame(*text);
}

DialogForm PaymentUtil::waitingForm(bool customerFacing) {
    DialogForm f;
    f.kind = "paymentWaiting";
    f.text =
        customerFacing ? "Please follow the eftpos machine to finish the payment.." : "Please wait while we initiate payment transaction";
    f.spinner = !customerFacing;
    // Not dismissible: the dialog stays until the run closes it, so each path out of a payment has
    // to do so.
    f.dismissible = false;
    return f;
}

DialogForm PaymentUtil::processingForm() {
    DialogForm f;
    f.kind = "paymentProcessing";
    f.text = "Processing payment";
    f.spinner = true;
    f.dismissible = false;
    return f;
}

QCoro::Task<PaymentStatus> PaymentUtil::triggerPayment(std::string amount, QString address, QString port, std::string reference,
                                                       std::optional<double> cashOut, bool cashOutOnly, bool customerFacing) {
    // The coroutine's pointer is the run's lasting owner; callbacks lock it only while they work.
    // If the coroutine goes, the run's destructor cleans up.
    auto run = std::make_shared<Run>(timers_, dialogs_, timing_, false);
    run->openDialog(waitingForm(customerFacing));
    const QString host = address.trimmed();
    // Trimmed once here, so the reference in the request and the one that replies are compared
    // with are the same text.
    reference = trimmed(reference);
    quint16 p = 0;
    if (!parsePort(port, p)) {
        Log::warning(kArea, QStringLiteral("terminal port is not a port number"));
        run->closeDialog();
        co_return PaymentStatus::HOST_UNAVAILABLE;
    }
    if (!NetGuard::allow(host, QStringLiteral("card terminal"))) {
        run->closeDialog();
        co_return PaymentStatus::HOST_UNAVAILABLE;
    }
    run->connectTo(host, p);
    const bool connected = co_await run->connected.wait();
    if (!connected) {
        run->closeDialog();
        co_return PaymentStatus::HOST_UNAVAILABLE;
    }
    run->armGuard();

    // Both frames are built before either is sent, so a request that cannot be built leaves the
    // terminal untouched.
    auto status = makeTransactionRequest(std::string(), reference, "RS?");
    std::optional<std::string> cashOutCents;
    if (cashOut) cashOutCents = std::to_string(centsOf(*cashOut));
    // Without a cash-out amount the command is "PR", even when cashOutOnly is set. With one it is
    // "CO" for cash alone and "PC" for a purchase with cash.
    const std::string command = cashOut ? (cashOutOnly ? "CO" : "PC") : "PR";
    auto transaction = makeTransactionRequest(amount, reference, command, cashOutCents);
    if (!status || !transaction) {
        const std::string why = !status ? status.error().message : transaction.error().message;
        ErrorReport::report(QString::fromStdString(why), {{QStringLiteral("PLace"), QStringLiteral("Payment Util")}});
        run->finish(PaymentStatus::PAYMENT_FAILED, QString::fromStdString(why));
    } else {
        // Both must be in place before replies and ticks arrive: onReply() compares with the
        // reference and onTick() sends the status frame.
        run->statusFrame = *status;
        run->reference = reference;
        if (!run->send(*transaction) || !run->send(run->statusFrame)) {
            ErrorReport::report(QStringLiteral("terminal request not sent"), {{QStringLiteral("PLace"), QStringLiteral("Payment Util")}});
            run->finish(PaymentStatus::PAYMENT_FAILED, QStringLiteral("request not sent"));
        } else {
            run->startTicks();
        }
    }
    // finish() may already have run above, so this wait also has to pick up an answer given before
    // it.
    const PaymentStatus answer = co_await run->answer.wait();
    co_return answer;
}

// Logs on in one exchange without a dialog. Missing or malformed settings give NotSet, and
// failures before the request is out give NotReached, so the caller can tell a setup problem from
// a connection problem.
QCoro::Task<LogonOutcome> PaymentUtil::verifoneLogon(QString address, QString port, std::string reference) {
    const QString host = address.trimmed();
    quint16 p = 0;
    if (host.isEmpty()) co_return LogonOutcome{LogonOutcome::Kind::NotSet, {}, QStringLiteral("no EFTPOS machine IP address is set")};
    if (!parsePort(port, p))
        co_return LogonOutcome{LogonOutcome::Kind::NotSet, {}, QStringLiteral("the EFTPOS machine port is not a port number")};
    auto request = makeTransactionRequest("0", trimmed(reference), "LO?");
    if (!request) co_return LogonOutcome{LogonOutcome::Kind::NotReached, {}, QString::fromStdString(request.error().message)};
    if (!NetGuard::allow(host, QStringLiteral("card terminal")))
        co_return LogonOutcome{LogonOutcome::Kind::NotReached, {}, QStringLiteral("this terminal may not dial that address")};
    auto run = std::make_shared<LogonRun>(timers_, timing_);
    run->start(host, p, *request);
    LogonOutcome out = co_await run->done.wait();
    // A refusal carries a code and no detail, so the log falls back to the code.
    if (out.kind != LogonOutcome::Kind::LoggedOn)
        Log::warning(kArea, QStringLiteral("logon not done: %1").arg(out.detail.isEmpty() ? QString::fromStdString(out.code) : out.detail));
    co_return out;
}

// Runs no socket of its own: the settlement frame travels as JSON to the payment driver, together
// with the terminal's address. Only an explicit confirmation from the driver counts as success.
QCoro::Task<SettlementOutcome> PaymentUtil::printSettlement(const Pref& pref, const Clock& clock, Driver driver) {
    // stored() may hold nothing; a missing address and a blank one both end as NotSet.
    const std::optional<std::string> ip = pref.stored(key::IP);
    if (!ip || trimmed(*ip).empty())
        co_return SettlementOutcome{SettlementOutcome::Kind::NotSet, QStringLiteral("no EFTPOS machine IP address is set")};
    const std::string reference = verifoneReference(clock.nowMs());
    auto request = makeTransactionRequest("0", reference, "SC");
    if (!request) co_return SettlementOutcome{SettlementOutcome::Kind::NotReached, QString::fromStdString(request.error().message)};
    Json bytes = Json::array();
    // The frame goes as an array of numbers from 0 to 255. Without the unsigned cast, a byte of
    // 130 would become -126 where char is signed.
    for (char c : *request) bytes.push_back(static_cast<int>(static_cast<unsigned char>(c)));
    Json body = Json::object();
    body["ip"] = *ip;
    body["port"] = pref.get(key::PORT);
    body["request"] = std::move(bytes);
    NetworkUtil net(pref);
    Result<NetworkUtil::RawReply> sent = co_await net.sendToDriver(driver.url, std::move(body), driver.wait);
    if (!sent) {
        Log::error(kArea, QStringLiteral(" payment failed msgg %1").arg(QString::fromStdString(sent.error().message)));
        // A time-out is kept apart from other errors because the driver may have received the
        // request. The wait is shown in whole seconds, rounded up: 1500 ms reads as 2 s.
        if (sent.error().code == Error::Code::Timeout)
            co_return SettlementOutcome{SettlementOutcome::Kind::NoAnswer,
                                        QStringLiteral("no answer within %1 s").arg((driver.wait.count() + 999) / 1000)};
        co_return SettlementOutcome{SettlementOutcome::Kind::NotReached, QStringLiteral("the payment driver is not running")};
    }
    const QByteArray& text = sent->body;
    const Json reply = rec::parseJsonText(std::string_view(text.constData(), static_cast<size_t>(text.size())), kDriverReplyBytes);
    QString message;
    // The reply may be something other than an object, so its type is tested before each lookup.
    if (reply.is_object()) {
        auto m = reply.find("message");
        if (m != reply.end() && m->is_string()) message = QString::fromStdString(m->get<std::string>());
    }
    const bool ok2xx = sent->status >= 200 && sent->status < 300;
    auto status = reply.is_object() ? reply.find("status") : reply.end();
    // Confirmed needs a 2xx status and a boolean true under "status"; the text "true" or the
    // number 1 is not enough.
    if (ok2xx && reply.is_object() && status != reply.end() && status->is_boolean() && status->get<bool>()) {
        Log::info(kArea, QStringLiteral("settlement confirmed by the payment driver"));
        co_return SettlementOutcome{SettlementOutcome::Kind::Confirmed, message};
    }
    Log::warning(kArea, QStringLiteral("settlement not confirmed: HTTP %1").arg(sent->status));
    // The driver's own message goes first. Without one, an object with HTTP 500 gives "HTTP status
    // 500", and anything else is called unreadable.
    if (message.isEmpty())
        message = reply.is_object() ? QStringLiteral("HTTP status %1").arg(sent->status)
                                    : QStringLiteral("an unreadable reply (HTTP status %1)").arg(sent->status);
    co_return SettlementOutcome{SettlementOutcome::Kind::Refused, message};
}

// Asks about an earlier payment by its reference and sends no purchase, so it charges nothing. The
// run is created as a recheck, which makes it persistent until a final code, the tick limit or the
// guard.
QCoro::Task<PaymentStatus> PaymentUtil::checkPaymentRequestStatus(QString address, QString port, std::string reference) {
    auto run = std::make_shared<Run>(timers_, dialogs_, timing_, true);
    const QString host = address.trimmed();
    reference = trimmed(reference);
    quint16 p = 0;
    if (!parsePort(port, p) || !NetGuard::allow(host, QStringLiteral("card terminal"))) co_return PaymentStatus::HOST_UNAVAILABLE;
    run->connectTo(host, p);
    const bool connected = co_await run->connected.wait();
    if (!connected) co_return PaymentStatus::HOST_UNAVAILABLE;
    // Opened only after connecting, so the early returns above have no dialog to close.
    run->openDialog(processingForm());
    run->armGuard();
    auto status = makeTransactionRequest(std::string(), reference, "RS?");
    if (!status) {
        run->finish(PaymentStatus::PAYMENT_FAILED, QString::fromStdString(status.error().message));
    } else {
        run->statusFrame = *status;
        run->reference = reference;
        // The result is not needed: if this send fails, the ticks try again and count towards the
        // limit.
        run->send(run->statusFrame);
        run->startTicks();
    }
    const PaymentStatus answer = co_await run->answer.wait();
    co_return answer;
}

}  // namespace vorn
