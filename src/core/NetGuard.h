#pragma once
#include <QString>
#include <QUrl>

namespace vorn {

// With VORN_LOOPBACK_ONLY=1 nothing may leave this machine: every outgoing connection asks here first.
class NetGuard {
public:
    static bool loopbackOnly();
    static void setLoopbackOnly(bool on);  // tests; the environment variable sets the start value
    static bool isLoopbackHost(const QString& host);
    // True when a connection to host may be made; otherwise logs a refusal and returns false.
    static bool allow(const QString& host, const QString& what = {});
    static bool allow(const QUrl& url, const QString& what = {}) { return allow(url.host(), what); }
};

}  // namespace vorn
