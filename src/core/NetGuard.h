#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <QUrl>

class QIODevice;
class QNetworkReply;
class QNetworkRequest;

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

    // Every HTTP request goes through these two. `prepare` before sending: redirects are no longer
    // followed by the network layer on its own, and `idleMs` ends a transfer that stalls.
    static void prepare(QNetworkRequest& req, int idleMs);
    // `watch` right after sending: each redirect hop must pass `allow`; a request that carries credentials
    // (Authorization, Auth or Cookie headers) follows only hops to its own origin, so a token never reaches
    // another host; and the whole request, however slowly the server trickles, ends after `deadlineMs`.
    static void watch(QNetworkReply* reply, int deadlineMs, const QString& what = {});
    // Why a watched reply was aborted.
    static bool deadlineHit(const QNetworkReply* reply);
    static bool redirectRefused(const QNetworkReply* reply);
    // `capBody` right after sending: a reply that declares a body larger than `maxBytes`, or sends more, is
    // aborted before it is gathered; `tooLarge` answers true for it then.
    // The body is then gathered as it arrives, and `body` answers it (with whatever is left in the reply).
    static void capBody(QNetworkReply* reply, qint64 maxBytes);
    static QByteArray body(QNetworkReply* reply);
    static bool tooLarge(const QNetworkReply* reply);
    // Instead of `capBody`: the body is written to `keep` as it arrives (never held whole in memory), under
    // the same cap; `finishKeeping` writes what is left once the reply has ended. A write that fails aborts
    // the reply, and `keepFailed` answers true for it.
    static void keepBody(QNetworkReply* reply, qint64 maxBytes, QIODevice* keep);
    static void finishKeeping(QNetworkReply* reply, QIODevice* keep);
    static bool keepFailed(const QNetworkReply* reply);
};

}  // namespace vorn
