/*
 * Sends a print job to a USB printer: it scans the bus, picks the first device the record matches,
 * and writes the bytes to that device's path. The scan is repeated for each job, so the path is
 * current even when the record holds only a name. Writing polls a non-blocking descriptor and
 * sleeps between refusals, which leaves the event loop free. Failures come back as a Status.
 */
#include "printing/UsbPrinterConnection.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <qcoro/qcorotimer.h>
#include <unistd.h>

namespace vorn {

UsbPrinterConnection::UsbPrinterConnection(UsbAddress wanted, UsbPrinterScan scan, std::chrono::milliseconds timeout)
    : wanted_(std::move(wanted)), scan_(std::move(scan)), timeout_(timeout) {}

QString UsbPrinterConnection::describe() const {
    return QStringLiteral("USB %1 (%2)")
        .arg(wanted_.name.value_or(QStringLiteral("no name")), wanted_.address.value_or(QStringLiteral("no device")));
}

QCoro::Task<Status> UsbPrinterConnection::send(QByteArray bytes) {
    // An empty scan function counts as no devices, so the job ends as NotFound rather than
    // throwing.
    const std::vector<UsbPrinter> found = scan_ ? scan_() : std::vector<UsbPrinter>{};
    std::optional<QString> path;
    for (const UsbPrinter& p : found)
        if (wanted_.matches(p)) {
            path = p.address;
            break;
        }
    if (!path)
        co_return fail(
            QStringLiteral("The USB printer %1 is not connected").arg(wanted_.name.value_or(QStringLiteral("(no name)"))).toStdString(),
            Error::Code::NotFound);
    // Non-blocking, so an unplugged or stuck printer cannot hold the event loop; the writes are polled.
    const int fd = ::open(path->toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved first, because building the message may change it.
        const int err = errno;
        co_return fail(QStringLiteral("The USB printer %1 could not be opened (%2)")
                           .arg(*path, QString::fromLocal8Bit(std::strerror(err)))
                           .toStdString(),
                       Error::Code::Network);
    }
    // Time since the last accepted byte, not since the start: a long job may outlast the timeout
    // while the printer keeps taking data.
    QElapsedTimer idle;
    idle.start();
    qsizetype written = 0;
    Status result;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n > 0) {
            written += n;
            idle.restart();
            continue;
        }
        const int err = errno;
        // A full device buffer or an interrupting signal is no failure; those cases wait and try
        // again.
        if (n < 0 && err != EAGAIN && err != EWOULDBLOCK && err != EINTR) {
            result = fail(QStringLiteral("The USB printer %1 stopped taking the job (%2)")
                              .arg(*path, QString::fromLocal8Bit(std::strerror(err)))
                              .toStdString(),
                          Error::Code::Network);
            break;
        }
        if (idle.elapsed() > timeout_.count()) {
            result = fail(QStringLiteral("The USB printer %1 took nothing for %2 s").arg(*path).arg(timeout_.count() / 1000).toStdString(),
                          Error::Code::Timeout);
            // Leaves by break, not co_return, so the descriptor is still closed.
            break;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
    ::close(fd);
    co_return result;
}

}  // namespace vorn
