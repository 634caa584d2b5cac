#pragma once
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "core/Result.h"
#include "deals/CouponRoot.h"

class QNetworkAccessManager;

namespace vorn::deals {

// One GET of a back-office path (relative to the REST base) with its query: the reply text, or why not.
using FetchText = std::function<QCoro::Task<vorn::Result<std::string>>(QString path, QUrlQuery query)>;

// The plain HTTP form of FetchText over `nam` (which must outlive it): refuses hosts NetGuard refuses,
// gives up after `timeoutMs`, and treats a status outside 2xx as a failure.
FetchText httpFetch(QNetworkAccessManager& nam, QUrl restBase, int timeoutMs = 15000);

// The kiosk's current coupons; nothing when the request or its decoding fails (the failure is logged),
// and the kiosk goes on without coupons.
QCoro::Task<std::optional<coupon::CouponRoot>> getCoupons(FetchText fetch);

}  // namespace vorn::deals
