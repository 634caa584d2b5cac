/*
 * Probes the 254 host addresses of one network with TCP connects, a limited number at a time, and
 * reports the lowest that accepted. run() sets up the state and waits on a shared completion;
 * launchNext() fills the free places, probeDone() frees one and schedules launchNext() again, and
 * finish() ends the wait once no probe is left. stop() takes the same exit with an empty answer.
 * The counters carry no lock, so a scan belongs to one thread.
 */
#include "settings/LanScan.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "base/Utils.h"
#include "core/Completion.h"
#include "core/Log.h"
#include "core/NetGuard.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("settings");
}

struct LanScanDone {
    Completion<std::optional<QString>> result;
};

// The socket and timer may be inside their own signal when the probe ends: both go once the loop regains
// control.
struct LanScan::Probe {
    int host = 0;
    QTcpSocket* socket = new QTcpSocket;
    QTimer* timer = new QTimer;
    ~Probe() {
        timer->stop();
        // Disconnected before abort(), so that closing the socket cannot lead back into
        // probeDone().
        socket->disconnect();
        timer->disconnect();
        socket->abort();
        socket->deleteLater();
        timer->deleteLater();
    }
};

LanScan::LanScan(Options options, QObject* parent) : QObject(parent), opt_(std::move(options)) {}

LanScan::~LanScan() { stop(); }

QString LanScan::prefixOf(const QString& ipv4) {
    QHostAddress a;
    // Four dotted numbers only: the resolver's short forms ("1.2.3") name other addresses.
    if (ipv4.count(QLatin1Char('.')) != 3 || !a.setAddress(ipv4) || a.protocol() != QAbstractSocket::IPv4Protocol) return {};
    return ipv4.left(ipv4.lastIndexOf(QLatin1Char('.')));
}

QString LanScan::networkPrefix() const {
    if (NetGuard::loopbackOnly()) return QStringLiteral("127.0.0");
    const QString own = opt_.ownAddress ? opt_.ownAddress() : QString::fromStdString(Utils::printIps());
    return prefixOf(own);
}

QCoro::Task<std::optional<QString>> LanScan::run() {
    // The coroutine keeps its own share of the completion: finish() empties done_, and the scan
    // may be destroyed before the wait resumes. Nothing after the wait touches a member.
    auto done = std::make_shared<LanScanDone>();
    // A second call during a scan gets nothing at once and leaves the running scan alone.
    if (running_) co_return std::nullopt;
    prefix_ = networkPrefix();
    if (prefix_.isEmpty()) {
        Log::info(kArea, QStringLiteral("Scan skipped: this machine has no IPv4 address"));
        co_return std::nullopt;
    }
    done_ = done;
    running_ = true;
    stopped_ = false;
    next_ = 1;
    found_.clear();
    launchNext();
    std::optional<QString> out = co_await done->result.wait();
    co_return out;
}

void LanScan::launchNext() {
    while (running_ && active_ < opt_.parallel && next_ <= 254) {
        const int host = next_++;
        const QString address = prefix_ + QLatin1Char('.') + QString::number(host);
        if (!NetGuard::allow(address, QStringLiteral("cluster head scan"))) continue;
        auto probe = std::make_unique<Probe>();
        probe->host = host;
        Probe* p = probe.get();
        probes_.push_back(std::move(probe));
        ++active_;
        p->timer->setSingleShot(true);
        connect(p->socket, &QTcpSocket::connected, this, [this, host]() { probeDone(host, true); });
        connect(p->socket, &QTcpSocket::errorOccurred, this, [this, host](QAbstractSocket::SocketError) { probeDone(host, false); });
        connect(p->timer, &QTimer::timeout, this, [this, host]() { probeDone(host, false); });
        p->timer->start(opt_.timeout);
        p->socket->connectToHost(address, opt_.port);
    }
    // Also reached when the guard refuses every address: no probe starts then, and without this
    // check the wait would never end.
    if (running_ && active_ == 0 && next_ > 254) finish();
}

void LanScan::probeDone(int host, bool open) {
    auto it = std::find_if(probes_.begin(), probes_.end(), [host](const auto& p) { return p->host == host; });
    if (it == probes_.end()) return;
    probes_.erase(it);
    --active_;
    if (open) {
        Log::info(kArea, QStringLiteral("Found device: %1.%2").arg(prefix_).arg(host));
        found_.push_back(host);
    }
    // Counts the addresses handed out, not those that answered: after the first 64, 64 * 100 / 254
    // gives 25.
    Log::debug(kArea, QStringLiteral("Progress for host discovery : %1").arg((next_ - 1) * 100 / 254));
    // Queued, so the next sockets are not opened inside the signal of the one that just ended.
    QTimer::singleShot(0, this, [this]() { launchNext(); });
}

void LanScan::finish() {
    running_ = false;
    std::optional<QString> out;
    // Answers come in any order, so 40 may be found before 9; the smallest number wins.
    if (!found_.empty() && !stopped_) out = prefix_ + QLatin1Char('.') + QString::number(*std::min_element(found_.begin(), found_.end()));
    Log::info(kArea, QStringLiteral("Scan completed"));
    if (auto d = std::exchange(done_, nullptr)) d->result.complete(out);
}

void LanScan::stop() {
    if (!running_) return;
    // Set before finish(), which then answers nothing even if a host was found.
    stopped_ = true;
    probes_.clear();
    active_ = 0;
    finish();
}

}  // namespace vorn
