/*
 * Runs one GET or POST as a coroutine and turns its outcome into either the body text or a coded
 * error. A missing manager or a refused destination ends it before a request is made. After the
 * wait, the order of the tests decides the code: usable body first, then size and decoding,
 * time-out, refused redirect and finally any other failure.
 */
#include "core/HttpText.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcoro/qcoronetworkreply.h>

#include "core/Log.h"
#include "core/NetGuard.h"

namespace vorn {

// The request is taken by value, so it lives in the coroutine across the wait.
QCoro::Task<Result<std::string>> httpText(QNetworkAccessManager* nam, HttpTextRequest r) {
    if (!nam) co_return fail("no network access", Error::Code::Invalid);
    if (!NetGuard::allow(r.url, r.logArea)) co_return fail("destination refused", Error::Code::Refused);
    QNetworkRequest req(r.url);
    NetGuard::prepare(req, r.timeoutMs);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    if (!r.bearer.empty()) req.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(r.bearer));
    // Any method other than exactly "POST" goes out as a GET, and its body is ignored.
    QNetworkReply* reply = r.method == "POST" ? nam->post(req, r.body.value_or(QByteArray())) : nam->get(req);
    NetGuard::watch(reply, r.timeoutMs, r.logArea);
    NetGuard::capBody(reply, r.maxBytes);
    co_await reply;
    // Deletion waits for the event loop, and nothing below suspends, so the reply stays readable
    // to the end.
    reply->deleteLater();
    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && http >= 200 && http < 300) co_return NetGuard::body(reply).toStdString();
    // A 404 with an explanation comes back as a success here.
    if (r.anyStatus && http >= 300 && !NetGuard::tooLarge(reply)) co_return NetGuard::body(reply).toStdString();
    const std::string label = r.logLabel.isEmpty() ? r.url.path().toStdString() : r.logLabel.toStdString();
    // An error under a 2xx status: the body could not be read (it does not decompress, for one).
    const bool unreadable = reply->error() != QNetworkReply::NoError && reply->error() >= 100 && http >= 200 && http < 300;
    // This comes before the time-out test, which would claim a canceled reply. A 200 that times
    // out midway has an error code below 100, so it isn't "unreadable" and still ends as Timeout.
    if (NetGuard::tooLarge(reply) || unreadable) {
        const std::string why = NetGuard::tooLarge(reply) ? "reply larger than " + std::to_string(r.maxBytes) + " bytes" : "broken reply";
        if (!r.logLabel.isEmpty()) Log::error(r.logArea, QString::fromLatin1("%1 failed: %2").arg(r.logLabel, QString::fromStdString(why)));
        co_return fail(label + ": " + why, Error::Code::Decode);
    }
    const bool timedOut = NetGuard::deadlineHit(reply) || reply->error() == QNetworkReply::TimeoutError ||
                          (reply->error() == QNetworkReply::OperationCanceledError && !NetGuard::redirectRefused(reply));
    if (!r.logLabel.isEmpty())
        Log::error(
            r.logArea,
            QString::fromLatin1("%1 failed: network error %2, HTTP %3").arg(r.logLabel).arg(static_cast<int>(reply->error())).arg(http));
    const std::string what = r.logLabel.isEmpty() ? r.url.path().toStdString() : r.logLabel.toStdString();
    if (timedOut) co_return fail(what + ": timed out", Error::Code::Timeout);
    if (NetGuard::redirectRefused(reply)) co_return fail(what + ": redirect refused", Error::Code::Refused);
    // Without an answer the status reads as 0, which picks "request failed".
    co_return fail(what + (http ? ": HTTP " + std::to_string(http) : ": request failed"), Error::Code::Network);
}

}  // namespace vorn
