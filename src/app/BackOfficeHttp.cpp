/*
 * Sends the back office calls of start-up, login and registration. The public methods all go
 * through send, which checks the address, asks NetGuard, makes the request and waits for the reply
 * without blocking the event loop. post and get then parse the body as JSON, while getRaw hands it
 * over as it came. An HTTP error status is logged but still yields its body; an error result means
 * that no usable reply arrived or that the JSON did not parse.
 */
#include "app/BackOfficeHttp.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "app/Pref.h"
#include "core/Log.h"
#include "core/NetGuard.h"
#include "record/Codec.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("API CALL");

QString server() {
    QString s = qEnvironmentVariable("VORN_SERVER");
    while (s.endsWith('/')) s.chop(1);
    return s;
}
}  // namespace

BackOfficeHttp::BackOfficeHttp(Pref& pref, std::chrono::milliseconds timeout) : pref_(pref), timeout_(timeout) {}

QString BackOfficeHttp::apiBase() { return server() + QStringLiteral("/api/"); }
QString BackOfficeHttp::nodeBase() { return server() + QStringLiteral("/node/"); }

QCoro::Task<Result<QByteArray>> BackOfficeHttp::send(QUrl url, QByteArray method, QByteArray body, bool standardHeaders) {
    Log::debug(kArea, url.toString());
    if (!url.isValid() || url.host().isEmpty()) co_return fail("no server address for " + url.toString().toStdString(), Error::Code::Invalid);
    if (!NetGuard::allow(url, kArea)) co_return fail("refused to reach " + url.host().toStdString(), Error::Code::Refused);
    QNetworkRequest req(url);
    req.setTransferTimeout(static_cast<int>(timeout_.count()));
    if (standardHeaders) {
        req.setRawHeader("content-type", "application/json");
        std::string token = pref_.getPrefDef("TOKEN", "");
        if (!token.empty()) req.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(token));
    }
    QNetworkReply* reply = method == "POST" ? nam_.post(req, body) : nam_.get(req);
    // The transfer timeout counts time without progress, while this wait counts from the start.
    // The extra second lets Qt end a stalled request first; a reply that keeps trickling past the
    // limit is cut off below.
    co_await qCoro(reply).waitForFinished(timeout_ + std::chrono::seconds(1));
    // deleteLater rather than delete, because the reply may still be delivering its own signals
    // when this coroutine resumes.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!reply->isFinished()) {
        reply->abort();
        co_return fail("no reply from " + url.toString().toStdString(), Error::Code::Timeout);
    }
    // Status 0 means no HTTP answer came at all, such as a refused connection.
    if (status == 0) co_return fail(reply->errorString().toStdString(), Error::Code::Network);
    QByteArray data = reply->readAll();
    // The URL and body are filled in by one arg call, so a "%20" inside the URL is not taken for a
    // place marker.
    if (status < 200 || status > 299)
        Log::warning(kArea, QStringLiteral("Error %1 %2: %3").arg(status).arg(url.toString(), QString::fromUtf8(data.left(500))));
    co_return data;
}

QCoro::Task<Result<Json>> BackOfficeHttp::post(QUrl url, Json body) {
    auto raw = co_await send(url, "POST", QByteArray::fromStdString(body.dump()), true);
    if (!raw) co_return raw.error();
    co_return rec::parseJson(std::string_view(raw->constData(), raw->size()));
}

QCoro::Task<Result<Json>> BackOfficeHttp::get(QUrl url) {
    auto raw = co_await send(url, "GET", {}, true);
    if (!raw) co_return raw.error();
    co_return rec::parseJson(std::string_view(raw->constData(), raw->size()));
}

QCoro::Task<Result<QByteArray>> BackOfficeHttp::getRaw(QUrl url) { co_return co_await send(url, "GET", {}, false); }

}  // namespace vorn
