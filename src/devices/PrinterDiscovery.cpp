/*
 * Answers a USB request inside start() itself, while a network request walks hosts 1 to 254 of one
 * /24 and reports those that accept a connection. launch() keeps up to opt_.parallel probes going,
 * done() retires one and queues another launch() through the event loop, and the launch() that
 * finds no host and no probe left emits networkDone(). They share prefix_, next_, active_ and
 * probes_ without a lock, so the object needs a single thread with a running event loop.
 */
#include "devices/PrinterDiscovery.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "base/Utils.h"
#include "core/Log.h"
#include "core/NetGuard.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("printers");
}

// The socket and timer may be inside their own signal when the probe ends: both go once the loop regains
// control.
struct LocalPrinterDiscovery::Probe {
    int host = 0;
    QTcpSocket* socket = new QTcpSocket;
    QTimer* timer = new QTimer;
    ~Probe() {
        timer->stop();
        // Signals are cut before abort(), so closing the socket cannot call back into done().
        socket->disconnect();
        timer->disconnect();
        socket->abort();
        socket->deleteLater();
        timer->deleteLater();
    }
};

LocalPrinterDiscovery::LocalPrinterDiscovery(Options options, QObject* parent) : PrinterDiscovery(parent), opt_(std::move(options)) {}

LocalPrinterDiscovery::~LocalPrinterDiscovery() { stop(); }

QString LocalPrinterDiscovery::prefixOf(const QString& ipv4) {
    QHostAddress a;
    // Four dotted numbers only: the resolver's short forms ("1.2.3") name other addresses.
    if (ipv4.count(QLatin1Char('.')) != 3 || !a.setAddress(ipv4) || a.protocol() != QAbstractSocket::IPv4Protocol) return {};
    return ipv4.left(ipv4.lastIndexOf(QLatin1Char('.')));
}

QString LocalPrinterDiscovery::networkPrefix() const {
    if (NetGuard::loopbackOnly()) return QStringLiteral("127.0.0");
    const QString own = opt_.ownAddress ? opt_.ownAddress() : QString::fromStdString(Utils::printIps());
    return prefixOf(own);
}

void LocalPrinterDiscovery::start(const QString& kind) {
    if (kind == QStringLiteral("USB")) {
        const std::vector<UsbPrinter> found = opt_.usb ? opt_.usb() : scanUsbPrinters();
        for (const UsbPrinter& p : found) Q_EMIT this->found(DiscoveredPrinter{p.name, p.address});
        return;
    }
    if (kind != QStringLiteral("IP")) return;
    if (searching()) return;  // the running search reports every host already
    prefix_ = networkPrefix();
    if (prefix_.isEmpty()) {
        Log::info(kArea, QStringLiteral("printer search skipped: this machine has no IPv4 address"));
        Q_EMIT networkDone();
        return;
    }
    next_ = 1;
    running_ = true;
    launch();
}

void LocalPrinterDiscovery::launch() {
    if (!running_) return;
    while (active_ < opt_.parallel && next_ <= 254) {
        const int host = next_++;
        const QString address = prefix_ + QLatin1Char('.') + QString::number(host);
        // A refused host uses up its number but no slot; if all 254 are refused, the check after
        // the loop ends the search in this same call.
        if (!NetGuard::allow(address, QStringLiteral("printer search"))) continue;
        auto probe = std::make_unique<Probe>();
        probe->host = host;
        Probe* p = probe.get();
        probes_.push_back(std::move(probe));
        ++active_;
        p->timer->setSingleShot(true);
        connect(p->socket, &QTcpSocket::connected, this, [this, host]() { done(host, true); });
        connect(p->socket, &QTcpSocket::errorOccurred, this, [this, host](QAbstractSocket::SocketError) { done(host, false); });
        connect(p->timer, &QTimer::timeout, this, [this, host]() { done(host, false); });
        p->timer->start(opt_.timeout);
        p->socket->connectToHost(address, opt_.port);
    }
    if (active_ == 0 && next_ > 254) {
        running_ = false;
        Q_EMIT networkDone();
    }
}

void LocalPrinterDiscovery::done(int host, bool open) {
    auto it = std::find_if(probes_.begin(), probes_.end(), [host](const auto& p) { return p->host == host; });
    if (it == probes_.end()) return;
    probes_.erase(it);
    // Lowered before found() goes out: a slot may call stop(), which sets the count to 0, and a
    // later decrement would leave it at -1.
    --active_;
    if (open) {
        const QString address = prefix_ + QLatin1Char('.') + QString::number(host);
        Q_EMIT found(DiscoveredPrinter{address + QLatin1Char(':') + QString::number(opt_.port), address});
    }
    QTimer::singleShot(0, this, [this]() { launch(); });
}

// A stopped search ends without networkDone(). A launch() still queued finds running_ false and
// returns.
void LocalPrinterDiscovery::stop() {
    running_ = false;
    next_ = 255;
    active_ = 0;
    probes_.clear();
}

}  // namespace vorn
