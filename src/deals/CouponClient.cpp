#include "deals/CouponClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

#include <qcoro/qcoronetworkreply.h>

#include "core/Log.h"
#include "core/NetGuard.h"

namespace vorn::deals {

namespace {
const QString kArea = QStringLiteral("deals");
}

FetchText httpFetch(QNetworkAccessManager& nam, QUrl restBase, int timeoutMs) {
    QPointer<QNetworkAccessManager> guard(&nam);
    return [guard, restBase, timeoutMs](QString path, QUrlQuery query) -> QCoro::Task<vorn::Result<std::string>> {
        QUrl url = restBase.resolved(QUrl(path));
        if (!query.isEmpty()) url.setQuery(query);
        if (!NetGuard::allow(url, QStringLiteral("back office"))) co_return fail("address refused", Error::Code::Refused);
        if (!guard) co_return fail("no network access", Error::Code::Network);
        QNetworkRequest req(url);
        req.setTransferTimeout(timeoutMs);
        // Deleted later, never here: the coroutine resumes inside the reply's own finished signal.
        QNetworkReply* reply = guard->get(req);
        co_await reply;
        reply->deleteLater();
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            co_return fail("timed out: " + path.toStdString(), Error::Code::Timeout);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError && status == 0)
            co_return fail(reply->errorString().toStdString(), Error::Code::Network);
        if (status < 200 || status > 299)
            co_return fail("HTTP " + std::to_string(status) + " from " + path.toStdString(), Error::Code::Network);
        co_return reply->readAll().toStdString();
    };
}

QCoro::Task<std::optional<coupon::CouponRoot>> getCoupons(FetchText fetch) {
    auto text = co_await fetch(QStringLiteral("get_coupons_kiosk"), QUrlQuery());
    if (!text) {
        Log::warning(kArea, QStringLiteral("coupons not fetched: %1").arg(QString::fromStdString(text.error().message)));
        co_return std::nullopt;
    }
    auto root = coupon::couponRootFromJson(*text);
    if (!root) {
        Log::warning(kArea, QStringLiteral("coupons not read: %1").arg(QString::fromStdString(root.error().message)));
        co_return std::nullopt;
    }
    co_return std::move(*root);
}

}  // namespace vorn::deals
