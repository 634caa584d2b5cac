#pragma once
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <chrono>

#include "core/Result.h"
#include "record/Value.h"

namespace vorn {

class Pref;

// The JSON calls that start-up, login and registration make to the back office. Every request carries
// the standard headers (JSON content type; "Authorization: Bearer" with the stored "TOKEN" when there is
// one), asks NetGuard first and has a time-out.
class BackOfficeHttp {
public:
    explicit BackOfficeHttp(Pref& pref, std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // The REST base: VORN_SERVER + "/api/" (or the given base), always ending in "/".
    static QString apiBase();
    static QString nodeBase();
    static QUrl endpoint(const QString& path) { return QUrl(apiBase() + path); }

    // The reply body decoded as JSON whatever the status; a transport failure or a body that is not JSON
    // is an error.
    QCoro::Task<Result<Json>> post(QUrl url, Json body);
    QCoro::Task<Result<Json>> get(QUrl url);
    // A plain GET without the standard headers; the raw body.
    QCoro::Task<Result<QByteArray>> getRaw(QUrl url);

private:
    QCoro::Task<Result<QByteArray>> send(QUrl url, QByteArray method, QByteArray body, bool standardHeaders);
    Pref& pref_;
    std::chrono::milliseconds timeout_;
    QNetworkAccessManager nam_;
};

}  // namespace vorn
