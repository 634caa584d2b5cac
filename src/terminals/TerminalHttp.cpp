/*
 * Sends one HTTP request and turns each outcome into a reply value. Address checks come first,
 * then the capped transfer; afterwards the size, the HTTP status and the network error are
 * examined in that order, and the first that applies decides the result.
 */
#include "terminals/TerminalHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcoro/qcoronetworkreply.h>

#include "core/Log.h"
#include "core/NetGuard.h"

namespace vorn {

QCoro::Task<TerminalHttpReply> terminalHttp(QNetworkAccessManager& nam, TerminalHttpRequest r) {
    TerminalHttpReply out;
    if (!r.url.isValid() || r.url.host().isEmpty()) {
        out.mayHaveArrived = false;
        out.error = QStringLiteral("no service address");
        Log::error(QStringLiteral("payments"), QStringLiteral("%1: no service address").arg(r.what));
        co_return out;
    }
    if (!NetGuard::allow(r.url, r.what)) {
        out.mayHaveArrived = false;
        out.error = QStringLiteral("destination refused");
        co_return out;
    }
    QNetworkRequest req(r.url);
    // Qt counts this as time without any data moving, so a slow but steady reply may take longer
    // in total.
    req.setTransferTimeout(static_cast<int>(r.timeout.count()));
    for (const auto& [name, value] : r.headers) req.setRawHeader(name, value);
    QNetworkReply* reply = nullptr;
    if (r.method == "GET") reply = nam.get(req);
    else if (r.method == "PUT") reply = nam.put(req, r.body);
    else reply = nam.post(req, r.body);
    NetGuard::capBody(reply, r.maxBytes);
    co_await reply;
    reply->deleteLater();
    // Tested before the status, since a cut-off reply may already have one and would pass as
    // answered.
    if (NetGuard::tooLarge(reply)) {
        out.error = QStringLiteral("reply too large (over %1 bytes)").arg(r.maxBytes);
        Log::warning(QStringLiteral("payments"), QStringLiteral("%1 failed: %2").arg(r.what, out.error));
        co_return out;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any HTTP status is an answer, 404 or 500 included, although Qt also reports those as errors.
    if (status.isValid() && status.toInt() > 0) {
        out.answered = true;
        out.status = status.toInt();
        out.body = NetGuard::body(reply);
        co_return out;
    }
    const auto e = reply->error();
    out.timedOut = e == QNetworkReply::OperationCanceledError || e == QNetworkReply::TimeoutError;
    // Other errors, time-outs included, can strike after the request was delivered, so they leave
    // this true.
    out.mayHaveArrived = !(e == QNetworkReply::ConnectionRefusedError || e == QNetworkReply::HostNotFoundError);
    out.error = out.timedOut ? QStringLiteral("timed out") : QStringLiteral("network error %1").arg(static_cast<int>(e));
    Log::warning(QStringLiteral("payments"), QStringLiteral("%1 failed: %2").arg(r.what, out.error));
    co_return out;
}

}  // namespace vorn
