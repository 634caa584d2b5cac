#include "terminals/PaymentUtil.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <vector>

#include "base/ErrorReport.h"
#include "core/Completion.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "terminals/PaymentFormat.h"
#include "terminals/VerifoneFrame.h"
#include "terminals/VerifoneFrameReader.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("verifone");

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// One run's state: its socket, its timers and its single answer. Callbacks hold it weakly, so whatever
// fires after the run has gone finds nothing to act on.
class Run : public std::enable_shared_from_this<Run> {
public:
    Run(TimerSource& timers, Dialogs* dialogs, PaymentUtil::Timing timing, bool recheck)
        : timers_(timers), dialogs_(dialogs), timing_(timing), recheck_(recheck) {}
    ~Run() {
        cancelTimers();
        closeDialog();
        dropSocket();
    }

    Completion<bool> connected;
    Completion<PaymentStatus> answer;
    QByteArray statusFrame;

    void openDialog(DialogForm form) {
        if (dialogs_) dialogId_ = dialogs_->show(std::move(form));
    }
    // Closes this run's own dialog only, wherever it stands, never whatever the caller opened meanwhile.
    void closeDialog() {
        if (dialogs_ && dialogId_) dialogs_->navigator().close(dialogId_);
        dialogId_ = 0;
    }

    void connectTo(const QString& host, quint16 port) {
        socket_ = new QTcpSocket();
        std::weak_ptr<Run> weak = weak_from_this();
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
        guardTimer_ = timers_.start(timing_.guard, [weak]() {
            if (auto r = weak.lock()) r->finish(PaymentStatus::NO_RESPONSE, QStringLiteral("no final answer in time"));
        });
    }

    void startTicks() {
        timers_.cancel(tickTimer_);
        std::weak_ptr<Run> weak = weak_from_this();
        tickTimer_ = timers_.start(timing_.statusEvery, [weak]() {
            if (auto r = weak.lock()) r->onTick();
        });
    }

    bool send(const QByteArray& frame) {
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return false;
        return socket_->write(frame) == frame.size();
    }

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
        if (connected.isDone()) return;
        Log::warning(kArea, QStringLiteral("terminal connection timed out"));
        dropSocket();
        connected.complete(false);
    }

    void onError(QAbstractSocket::SocketError e) {
        const QString what = socket_ ? socket_->errorString() : QString::number(static_cast<int>(e));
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
            if (answer.isDone()) return;
            onReply(payload);
        }
    }

    void onReply(const std::string& payload) {
        // Any reply shows the terminal is alive: the next status request waits a full period again.
        startTicks();
        const auto fields = VerifoneFrame::fields(payload);
        if (fields.size() < 4) {
            Log::warning(kArea, QStringLiteral("ignored a reply of %1 fields").arg(fields.size()));
            return;
        }
        const auto status = VerifoneFrame::statusForCode(fields[3]);
        if (status) {
            finish(*status, QStringLiteral("response code %1").arg(QString::fromStdString(fields[3])));
            return;
        }
        std::weak_ptr<Run> weak = weak_from_this();
        resendTimers_.push_back(timers_.start(timing_.resendAfter, [weak]() {
            auto r = weak.lock();
            if (!r || r->answer.isDone()) return;
            if (!r->send(r->statusFrame)) r->closeDialog();
        }));
    }

    void onTick() {
        tickTimer_ = 0;
        if (answer.isDone()) return;
        const bool sent = send(statusFrame);
        if (sent || recheck_) ++ticks_;
        if (ticks_ >= timing_.tickLimit) {
            // A purchase that went out and was never answered may have been taken.
            finish(recheck_ ? PaymentStatus::HOST_UNAVAILABLE : PaymentStatus::NO_RESPONSE,
                   QStringLiteral("%1 status requests without a reply").arg(ticks_));
            return;
        }
        startTicks();
    }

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
        QObject::disconnect(socket_, nullptr, nullptr, nullptr);
        socket_->close();
        // Perhaps inside one of its own signals: deleted once the event loop is back.
        socket_->deleteLater();
        socket_ = nullptr;
    }

    TimerSource& timers_;
    Dialogs* dialogs_;
    PaymentUtil::Timing timing_;
    bool recheck_;
    QTcpSocket* socket_ = nullptr;
    VerifoneFrameReader reader_{kArea};
    int ticks_ = 0;
    int dialogId_ = 0;
    TimerSource::Handle guardTimer_ = 0, tickTimer_ = 0;
    std::vector<TimerSource::Handle> resendTimers_;
};

bool parsePort(const QString& text, quint16& port) {
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok);
    if (!ok || v == 0 || v > 65535) return false;
    port = static_cast<quint16>(v);
    return true;
}
}  // namespace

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
    auto run = std::make_shared<Run>(timers_, dialogs_, timing_, false);
    run->openDialog(waitingForm(customerFacing));
    const QString host = address.trimmed();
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

    auto status = makeTransactionRequest(std::string(), reference, "RS?");
    std::optional<std::string> cashOutCents;
    if (cashOut) cashOutCents = std::to_string(centsOf(*cashOut));
    const std::string command = cashOut ? (cashOutOnly ? "CO" : "PC") : "PR";
    auto transaction = makeTransactionRequest(amount, reference, command, cashOutCents);
    if (!status || !transaction) {
        const std::string why = !status ? status.error().message : transaction.error().message;
        ErrorReport::report(QString::fromStdString(why), {{QStringLiteral("PLace"), QStringLiteral("Payment Util")}});
        run->finish(PaymentStatus::PAYMENT_FAILED, QString::fromStdString(why));
    } else {
        run->statusFrame = *status;
        if (!run->send(*transaction) || !run->send(run->statusFrame)) {
            ErrorReport::report(QStringLiteral("terminal request not sent"), {{QStringLiteral("PLace"), QStringLiteral("Payment Util")}});
            run->finish(PaymentStatus::PAYMENT_FAILED, QStringLiteral("request not sent"));
        } else {
            run->startTicks();
        }
    }
    const PaymentStatus answer = co_await run->answer.wait();
    co_return answer;
}

QCoro::Task<PaymentStatus> PaymentUtil::checkPaymentRequestStatus(QString address, QString port, std::string reference) {
    auto run = std::make_shared<Run>(timers_, dialogs_, timing_, true);
    const QString host = address.trimmed();
    reference = trimmed(reference);
    quint16 p = 0;
    if (!parsePort(port, p) || !NetGuard::allow(host, QStringLiteral("card terminal"))) co_return PaymentStatus::HOST_UNAVAILABLE;
    run->connectTo(host, p);
    const bool connected = co_await run->connected.wait();
    if (!connected) co_return PaymentStatus::HOST_UNAVAILABLE;
    run->openDialog(processingForm());
    run->armGuard();
    auto status = makeTransactionRequest(std::string(), reference, "RS?");
    if (!status) {
        run->finish(PaymentStatus::PAYMENT_FAILED, QString::fromStdString(status.error().message));
    } else {
        run->statusFrame = *status;
        run->send(run->statusFrame);
        run->startTicks();
    }
    const PaymentStatus answer = co_await run->answer.wait();
    co_return answer;
}

}  // namespace vorn
