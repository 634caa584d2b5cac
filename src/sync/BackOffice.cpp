/*
 * Sends GET and POST requests to the back office as coroutines and turns what comes back into a
 * Result or Status. Callers build a url with address and queryValue, then await one request
 * method. Both POST forms end in answerOf, which sorts failures into Network, Refused or Decode. A
 * decoded reply is not yet an acceptance: accepted tests for that, and refusal words the answer
 * when it fails. The only state is the reference to Pref, which must outlive the object.
 */
#include "sync/BackOffice.h"

#include <QUrl>

#include "base/Config.h"
#include "base/NetworkUtil.h"
#include "record/JsonParse.h"

namespace vorn {

namespace {
// The address without its query, for messages: a query may carry an account or terminal id.
std::string pathOf(const QString& url) { return QUrl(url).path().toStdString(); }
}  // namespace

// The two parts are joined as they are, with no slash put between them.
QString BackOffice::address(std::string_view path) {
    return Config::endPoint() + QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

QString BackOffice::queryValue(const std::string& value) {
    // The encoded text is plain ASCII, so Latin-1 loses nothing: "a&b=c" becomes "a%26b%3Dc".
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(value)));
}

QCoro::Task<Result<std::string>> BackOffice::getText(QString url) {
    NetworkUtil net(pref_);
    net.forDownloads();
    Result<std::string> text = co_await net.getString(url);
    if (!text) co_return text.error();
    if (text->empty()) co_return fail("no reply from " + pathOf(url), Error::Code::Network);
    co_return text;
}

// The device is a bare pointer used across the wait, so the caller must keep it alive until the
// task ends.
QCoro::Task<Status> BackOffice::getInto(QString url, QIODevice* keep) {
    NetworkUtil net(pref_);
    Result<qint64> kept = co_await net.getInto(url, keep);
    if (!kept) co_return kept.error();
    if (*kept == 0) co_return fail("no reply from " + pathOf(url), Error::Code::Network);
    co_return Status{};
}

QCoro::Task<Result<Json>> BackOffice::getJson(QString url) {
    NetworkUtil net(pref_);
    net.forDownloads();
    // The optional carries no reason for a failure, so an empty one is reported as Network
    // whatever went wrong.
    std::optional<Json> reply = co_await net.get(url, CancelToken{});
    if (!reply) co_return fail("no reply from " + pathOf(url), Error::Code::Network);
    co_return std::move(*reply);
}

QCoro::Task<Status> BackOffice::getRead(QString url, std::function<bool(std::string_view)> read) {
    NetworkUtil net(pref_);
    net.forDownloads();
    const bool got = co_await net.getRead(url, std::move(read));
    if (!got) co_return fail("no reply from " + pathOf(url), Error::Code::Network);
    co_return Status{};
}

namespace {
// What a POST's answer says: the decoded reply of a 2xx status, else the failure.
Result<Json> answerOf(const QString& url, Result<NetworkUtil::RawReply> raw) {
    if (!raw) return fail("no reply from " + pathOf(url), Error::Code::Network);
    // A proxy's or a failing server's error page may carry any body: only a 2xx reply can accept records.
    if (raw->status < 200 || raw->status >= 300)
        return fail(pathOf(url) + " answered HTTP status " + std::to_string(raw->status), Error::Code::Refused);
    // The view borrows raw's bytes without a copy, which holds because raw lives until this
    // function returns.
    Json reply = rec::parseJsonText(std::string_view(raw->body.constData(), static_cast<size_t>(raw->body.size())));
    if (reply.is_discarded()) return fail("the reply from " + pathOf(url) + " is not JSON", Error::Code::Decode);
    return reply;
}
}  // namespace

QCoro::Task<Result<Json>> BackOffice::post(QString url, Json body) {
    NetworkUtil net(pref_);
    Result<NetworkUtil::RawReply> raw = co_await net.postRaw(url, std::move(body));
    co_return answerOf(url, std::move(raw));
}

QCoro::Task<Result<Json>> BackOffice::postText(QString url, QByteArray body, std::function<void()> away) {
    NetworkUtil net(pref_);
    Result<NetworkUtil::RawReply> raw = co_await net.postRawText(url, std::move(body), std::move(away));
    co_return answerOf(url, std::move(raw));
}

bool BackOffice::accepted(const Json& reply) {
    if (!reply.is_object()) return false;
    auto st = reply.find("status");
    // The type is tested before get<bool>, which throws on another type; 1, "true" or a missing
    // status give false.
    return st != reply.end() && st->is_boolean() && st->get<bool>();
}

std::string BackOffice::refusal(const Json& reply) {
    if (reply.is_object())
        if (auto m = reply.find("message"); m != reply.end() && m->is_string() && !m->get<std::string>().empty()) {
            std::string text = m->get<std::string>();
            if (text.size() > 200) text = text.substr(0, 200) + "…";
            return "the back office refused: " + text;
        }
    return "the back office refused the records";
}

}  // namespace vorn
