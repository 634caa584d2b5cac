/*
 * Sends one job to a network printer over a connection of its own. send() hands copies of its
 * settings to a coroutine that checks the address, connects, writes the bytes and waits until the
 * socket's buffer is empty, then disconnects. Each wait turns the socket's signals or a timer into
 * a single event, and the loops decide from the socket's state whether to go on. Failures come
 * back as a Status that names the printer and the stage reached.
 */
#include "core/ParseInteger.h"
#include "printing/TcpPrinterConnection.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

#include "base/Pref.h"
#include "core/Completion.h"
#include "core/Log.h"
#include "core/NetGuard.h"

namespace vorn {

namespace {

// Written reports that some bytes have left the buffer, not that all have; sendTcp() asks
// bytesToWrite() for that.
enum class SocketEvent { Connected, Written, Failed, Closed, TimedOut };

// Waits for the next thing the socket reports, or the time-out. The caller checks the socket's state
// before each wait, so nothing that happened before the wait is missed.
QCoro::Task<SocketEvent> nextEvent(QTcpSocket* socket, std::chrono::milliseconds timeout) {
    Completion<SocketEvent> done;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [done]() { done.complete(SocketEvent::TimedOut); });
    QMetaObject::Connection c[4] = {
        QObject::connect(socket, &QTcpSocket::connected, [done]() { done.complete(SocketEvent::Connected); }),
        QObject::connect(socket, &QTcpSocket::bytesWritten, [done](qint64) { done.complete(SocketEvent::Written); }),
        QObject::connect(socket, &QTcpSocket::errorOccurred, [done](QAbstractSocket::SocketError) { done.complete(SocketEvent::Failed); }),
        QObject::connect(socket, &QTcpSocket::disconnected, [done]() { done.complete(SocketEvent::Closed); }),
    };
    timer.start(timeout);
    SocketEvent e = co_await done.wait();
    // The socket outlives this wait, so its connections must be removed or each further wait would
    // add four more handlers. The timer is local and takes its own connection with it.
    for (auto& conn : c) QObject::disconnect(conn);
    co_return e;
}

// Whole seconds are shortened: 5000 ms reads "5 s", while 1500 ms stays "1500 ms".
std::string duration(std::chrono::milliseconds ms) {
    if (ms.count() % 1000 == 0) return std::to_string(ms.count() / 1000) + " s";
    return std::to_string(ms.count()) + " ms";
}

// Runs on each way out of the coroutine. abort() closes at once without waiting for unsent data,
// and deleteLater() leaves the deletion to the event loop, because the coroutine may have been
// resumed from inside one of the socket's own signals.
struct SocketDeleter {
    void operator()(QTcpSocket* s) const {
        s->abort();
        s->deleteLater();
    }
};

// The parameters are taken by value, so they live in the coroutine's frame and stay valid across
// its waits.
QCoro::Task<Status> sendTcp(QString host, quint16 port, TcpPrinterTimeouts timeouts, QByteArray bytes) {
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    // Asked before a socket exists, so a refused address causes no network traffic.
    if (!NetGuard::allow(host, QStringLiteral("printer connection")))
        co_return fail("the printer address " + where.toStdString() + " may not be reached from here", Error::Code::Refused);
    std::unique_ptr<QTcpSocket, SocketDeleter> socket(new QTcpSocket);
    socket->connectToHost(host, port);
    // The state decides, not the event: any event that is neither a failure nor a time-out leads
    // back to this check. The time-out starts anew with each wait.
    while (socket->state() != QAbstractSocket::ConnectedState) {
        SocketEvent e = co_await nextEvent(socket.get(), timeouts.connect);
        if (e == SocketEvent::TimedOut)
            co_return fail("no connection to the printer at " + where.toStdString() + " within " + duration(timeouts.connect),
                           Error::Code::Timeout);
        if (e == SocketEvent::Failed || e == SocketEvent::Closed) {
            // A refused connection gets its own code, so callers can tell it from other network
            // faults.
            const bool refused = socket->error() == QAbstractSocket::ConnectionRefusedError;
            co_return fail("cannot connect to the printer at " + where.toStdString() + ": " + socket->errorString().toStdString(),
                           refused ? Error::Code::Refused : Error::Code::Network);
        }
    }
    const qint64 total = bytes.size();
    // write() only places the bytes in the socket's buffer; the event loop sends them during the
    // waits below.
    if (socket->write(bytes) != total)
        co_return fail("cannot send to the printer at " + where.toStdString() + ": " + socket->errorString().toStdString(),
                       Error::Code::Network);
    // The write time-out limits the pause between two events, not the whole job: a long job may
    // take many times that as long as bytes keep moving.
    while (socket->bytesToWrite() > 0) {
        // A connection lost before this wait would send no further signal, so without this check
        // the loop would sit until the time-out.
        if (socket->state() != QAbstractSocket::ConnectedState)
            co_return fail("the printer at " + where.toStdString() + " closed the connection with " +
                               std::to_string(socket->bytesToWrite()) + " of " + std::to_string(total) + " bytes unsent",
                           Error::Code::Network);
        SocketEvent e = co_await nextEvent(socket.get(), timeouts.write);
        if (e == SocketEvent::TimedOut)
            co_return fail("the printer at " + where.toStdString() + " stopped taking data with " + std::to_string(socket->bytesToWrite()) +
                               " of " + std::to_string(total) + " bytes unsent",
                           Error::Code::Timeout);
        if (e == SocketEvent::Failed || e == SocketEvent::Closed)
            co_return fail("the printer at " + where.toStdString() + " broke off the job: " + socket->errorString().toStdString(),
                           Error::Code::Network);
    }
    // The buffer is empty by now. Success means that the system has taken all bytes, not that the
    // printer has printed them.
    socket->disconnectFromHost();
    co_return Status{};
}

}  // namespace

// Blanks around the host are removed once here, so send() and describe() use the same address.
TcpPrinterConnection::TcpPrinterConnection(QString host, quint16 port, TcpPrinterTimeouts timeouts)
    : host_(host.trimmed()), port_(port), timeouts_(timeouts) {}

quint16 TcpPrinterConnection::portOf(const std::optional<std::string>& portNum) {
    if (!portNum) return kDefaultPort;
    auto n = parseInteger(*portNum);
    // Checked before the narrowing cast: 65537 would otherwise turn into port 1. Zero, negative
    // numbers and text that is no number also give the default port.
    if (!n || *n < 1 || *n > 65535) return kDefaultPort;
    return static_cast<quint16>(*n);
}

QCoro::Task<Status> TcpPrinterConnection::send(QByteArray bytes) {
    // Values, not this: the coroutine does not depend on the object after its first wait.
    return sendTcp(host_, port_, timeouts_, std::move(bytes));
}

QString TcpPrinterConnection::describe() const { return QStringLiteral("IP %1:%2").arg(host_).arg(port_); }

}  // namespace vorn
