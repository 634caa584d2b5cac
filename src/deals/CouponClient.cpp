/*
 * Fetches the kiosk's coupon list from the back office and decodes it. httpFetch() builds a
 * function that does one GET, and getCoupons() awaits whichever such function it is given, then
 * hands the text to the coupon codec. Both steps can fail, and getCoupons() turns either failure
 * into a logged warning and an empty result.
 */
#include "deals/CouponClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

#include <qcoro/qcoronetworkreply.h>

#include "core/Log.h"
#include "core/HttpText.h"

namespace vorn::deals {

namespace {
const QString kArea = QStringLiteral("deals");
}

FetchText httpFetch(QNetworkAccessManager& nam, QUrl restBase, int timeoutMs) {
    QPointer<QNetworkAccessManager> guard(&nam);
    return [guard, restBase, timeoutMs](QString path, QUrlQuery query) -> QCoro::Task<vorn::Result<std::string>> {
        // Relative URL rules apply: a base path of /api/ gives /api/get_coupons_kiosk, but /api
        // without the last slash gives /get_coupons_kiosk.
        QUrl url = restBase.resolved(QUrl(path));
        if (!query.isEmpty()) url.setQuery(query);
        if (!guard) co_return fail("no network access", Error::Code::Network);
        HttpTextRequest req;
        req.url = url;
        req.timeoutMs = timeoutMs;
        req.logArea = QString::fromLatin1("back office");
        // The captures live in the FetchText object, not in the coroutine, so they are all read
        // before the wait below.
        QNetworkAccessManager* manager = guard.data();
        Result<std::string> text = co_await httpText(manager, std::move(req));
        co_return text;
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
