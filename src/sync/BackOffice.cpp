#include "sync/BackOffice.h"

#include <QUrl>

#include "base/Config.h"
#include "base/NetworkUtil.h"

namespace vorn {

namespace {
// The address without its query, for messages: a query may carry an account or terminal id.
std::string pathOf(const QString& url) { return QUrl(url).path().toStdString(); }
}  // namespace

QString BackOffice::address(std::string_view path) {
    return Config::endPoint() + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

QString BackOffice::queryValue(const std::string& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value)));
}

QCoro::Task<Result<std::string>> BackOffice::getText(QString url) {
    NetworkUtil net(pref_);
    Result<std::string> text = co_await net.getString(url);
    if (!text) co_return text.error();
    if (text->empty()) co_return fail("no reply from " + pathOf(url), Error::Code::Network);
    co_return text;
}

QCoro::Task<Result<Json>> BackOffice::getJson(QString url) {
    NetworkUtil net(pref_);
    std::optional<Json> reply = co_await net.get(url, CancelToken{});
    if (!reply) co_return fail("no reply from " + pathOf(url), Error::Code::Network);
    co_return std::move(*reply);
}

QCoro::Task<Result<Json>> BackOffice::post(QString url, Json body) {
    NetworkUtil net(pref_);
    std::optional<Json> payload = std::move(body);
    std::optional<Json> reply = co_await net.post(url, std::move(payload));
    if (!reply) co_return fail("no reply from " + pathOf(url), Error::Code::Network);
    co_return std::move(*reply);
}

bool BackOffice::accepted(const Json& reply) {
    if (!reply.is_object()) return false;
    auto st = reply.find("status");
    return st != reply.end() && st->is_boolean() && st->get<bool>();
}

}  // namespace vorn
