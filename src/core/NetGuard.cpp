#include "core/NetGuard.h"

#include <QHostAddress>

#include "core/Log.h"

namespace vorn {

namespace {
int& flag() {
    static int f = qEnvironmentVariable("VORN_LOOPBACK_ONLY") == QLatin1String("1") ? 1 : 0;
    return f;
}
}  // namespace

bool NetGuard::loopbackOnly() { return flag() == 1; }
void NetGuard::setLoopbackOnly(bool on) { flag() = on ? 1 : 0; }

bool NetGuard::isLoopbackHost(const QString& host) {
    QString h = host.trimmed().toLower();
    if (h.startsWith('[') && h.endsWith(']')) h = h.mid(1, h.size() - 2);
    if (h == QLatin1String("localhost")) return true;
    QHostAddress addr;
    if (!addr.setAddress(h)) return false;
    return addr.isLoopback();
}

bool NetGuard::allow(const QString& host, const QString& what) {
    if (!loopbackOnly() || isLoopbackHost(host)) return true;
    Log::error(QStringLiteral("net"),
               QStringLiteral("refused %1 to %2: VORN_LOOPBACK_ONLY allows loopback addresses only")
                   .arg(what.isEmpty() ? QStringLiteral("connection") : what, host));
    return false;
}

}  // namespace vorn
