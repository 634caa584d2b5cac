/*
 * Fetches one product or modifier by id from the back office and hands back the record, or none.
 * Both methods run the same way: build the address, get the text, parse it and move the record out
 * of the reply. Callers cannot tell a failed request from an unreadable reply; only the latter is
 * logged here.
 */
#include "data/BackofficeRecordFetch.h"

#include <QUrl>

#include "base/Constants.h"
#include "base/NetworkUtil.h"
#include "core/Log.h"

namespace vorn {

namespace {
const QString kArea = QStringLiteral("data");

// The id goes into the query as a value of its own, whatever it holds.
QString withId(const QString& base, const std::string& id) {
    // Encoding keeps the id from ending the value early: "a&b c" is sent as "a%26b%20c".
    return base + QStringLiteral("?id=") + QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(id)));
}
}  // namespace

// The id is taken by value because the coroutine still needs it for the log after the request has
// been awaited.
QCoro::Task<std::optional<ProductObject>> BackofficeRecordFetch::singleProduct(std::string id) {
    const QString url = withId(Constants::SINGLE_PRODUCT(), id);
    NetworkUtil net(pref_);
    Result<std::string> text = co_await net.getString(url);
    if (!text || text->empty()) co_return std::nullopt;
    auto reply = productModelNFromJson(*text);
    if (!reply) {
        Log::warning(kArea, QString::fromStdString("product " + id + " from the back office: " + reply.error().message));
        co_return std::nullopt;
    }
    co_return std::move(reply->data);
}

QCoro::Task<std::optional<ModifiersObject>> BackofficeRecordFetch::singleModifier(std::string id) {
    const QString url = withId(Constants::SINGLE_MODIFIER(), id);
    NetworkUtil net(pref_);
    Result<std::string> text = co_await net.getString(url);
    // A failed request and an empty body both count as no record, without a log line of this
    // class.
    if (!text || text->empty()) co_return std::nullopt;
    auto reply = modifiersRootOneFromJson(*text);
    if (!reply) {
        Log::warning(kArea, QString::fromStdString("modifier " + id + " from the back office: " + reply.error().message));
        co_return std::nullopt;
    }
    co_return std::move(reply->data);
}

}  // namespace vorn
