/*
 * Sends web requests over two shared clients, one for reads and one for writes, and turns what
 * comes back into values the callers can test. The operations build headers and payload, pick a
 * size cap and await send(), which fills an Outcome. An Outcome is answered with a status, or
 * broken (the body is unusable), or neither, with the failure put in words. Each operation then
 * decides how much of this its caller sees and what is logged. The time-out and the caps are
 * program-wide and read while a request is being made, so a change affects later requests only.
 */
#include "base/NetworkUtil.h"

#include <algorithm>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

#include "base/Config.h"
#include "base/ErrorReport.h"
#include "base/BaseSettings.h"
#include "core/Log.h"
#include "record/JsonParse.h"
#include "core/NetGuard.h"
#include "core/SharedNetwork.h"

namespace vorn {

namespace {

const QString kApiCall = QStringLiteral("API CALL");
const QString kArea = QStringLiteral("network");

std::chrono::milliseconds& timeoutSlot() {
    static std::chrono::milliseconds t{30000};
    return t;
}

NetworkUtil::ReplyCaps& capsSlot() {
    static NetworkUtil::ReplyCaps caps;
    return caps;
}

// Nothing means the text did not parse; the status is not looked at here, so callers check it
// first where it matters.
std::optional<Json> decode(const QByteArray& body) {
    Json j = rec::parseJsonText(std::string_view(body.constData(), static_cast<size_t>(body.size())));
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Text that is not valid UTF-8 does not stop the request: it goes out with replacements, and the
// log tells of it.
QByteArray encode(const Json& j) {
    bool replaced = false;
    std::string text = rec::dumpJson(j, -1, &replaced);
    if (replaced) Log::error(kArea, QStringLiteral("request body held text that is not valid UTF-8; replaced"));
    return QByteArray::fromStdString(text);
}

// What the log may say of an outcome: the status or the transport failure, never a body.
QString describe(int status, bool answered, const QString& error) { return answered ? QStringLiteral("status %1").arg(status) : error; }

// A GET whose reply could not be read as JSON, reported with the address's secrets left out.
template <class Outcome>
void reportGetFailure(const QString& url, const Outcome& o) {
    // A 2xx outcome gets here only because its body was refused by the decoder or the reader, so
    // the status would explain nothing.
    const QString why = o.ok2xx() ? QStringLiteral("reply is not JSON") : describe(o.status, o.answered, o.error);
    ErrorReport::report(QStringLiteral("GET %1 failed: %2").arg(redactSecrets(url), why),
                        {{QStringLiteral("name"), QStringLiteral("Get Request")}});
}

}  // namespace

NetworkUtil::NetworkUtil(const Pref& pref)
    : pref_(pref), getClient_(sharedNetworkClient("back office reads")), postClient_(sharedNetworkClient("back office writes")) {}
NetworkUtil::~NetworkUtil() = default;

std::chrono::milliseconds NetworkUtil::timeout() { return timeoutSlot(); }
void NetworkUtil::setTimeout(std::chrono::milliseconds t) { timeoutSlot() = t; }
NetworkUtil::ReplyCaps NetworkUtil::replyCaps() { return capsSlot(); }
void NetworkUtil::setReplyCaps(ReplyCaps caps) { capsSlot() = caps; }

NetworkUtil::Headers NetworkUtil::getHeader(const Pref& pref) {
    Headers h{{"content-type", "application/json"}};
    // With an empty token the Authorization header is left out altogether instead of being sent
    // without a value.
    const std::string token = pref.get(key::TOKEN);
    if (!token.empty()) h.emplace_back("Authorization", "Bearer " + QByteArray::fromStdString(token));
    return h;
}

// Runs one request from address check to Outcome and reports failures in the Outcome. The
// parameters are taken by value because the coroutine outlives the call's temporaries; `client`
// and `keep` are not copied and must live until it ends.
QCoro::Task<NetworkUtil::Outcome> NetworkUtil::send(QNetworkAccessManager& client, QByteArray verb, QString url, Headers headers,
                                                    std::optional<QByteArray> body, qint64 maxBytes, std::chrono::milliseconds limit,
                                                    std::function<void()> away, QIODevice* keep) {
    Log::debug(kApiCall, url);
    Outcome out;
    // Called at most once, whatever way the request ends.
    auto awaySlot = std::make_shared<std::function<void()>>(std::move(away));
    // The function is moved out and the slot cleared before the call, so a second call, even one
    // made from inside `away`, finds nothing to run. The slot is shared because the upload signal
    // and this coroutine both use it.
    auto callAway = [awaySlot]() {
        if (!*awaySlot) return;
        std::function<void()> f = std::move(*awaySlot);
        *awaySlot = nullptr;
        f();
    };
    const QUrl target(url);
    // A relative address such as "/ping" can be a valid QUrl but has no host, so it is turned down
    // here before a request is built.
    if (!target.isValid() || target.host().isEmpty()) {
        out.error = QStringLiteral("invalid address");
        callAway();
        co_return out;
    }
    if (!NetGuard::allow(target, QStringLiteral("web request"))) {
        out.error = QStringLiteral("refused: not a loopback address");
        callAway();
        co_return out;
    }
    QNetworkRequest req(target);
    // A positive limit wins over the program-wide time-out: 5000 gives 5000 ms, while 0 gives the
    // 30000 ms default. The same figure goes to the request, the watch and the error text.
    const int limitMs = static_cast<int>((limit.count() > 0 ? limit : timeoutSlot()).count());
    NetGuard::prepare(req, limitMs);
    for (const auto& [name, value] : headers) req.setRawHeader(name, value);
    // A missing body and an empty one differ: only a present one, even of zero bytes, is passed on
    // as request data.
    QNetworkReply* reply = body ? client.sendCustomRequest(req, verb, *body) : client.sendCustomRequest(req, verb);
    NetGuard::watch(reply, limitMs, QStringLiteral("web request"));
    if (keep) NetGuard::keepBody(reply, maxBytes, keep);
    else NetGuard::capBody(reply, maxBytes);
    if (*awaySlot)
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [callAway](qint64 sent, qint64 total) {
            // Qt gives a total of -1 when the size is unknown, and with 0 of 0 the comparison
            // alone would already hold, so the total must be positive.
            if (total > 0 && sent >= total) callAway();
        });
    co_await reply;
    // Covers requests that ended before the upload was complete; does nothing when the signal has
    // already made the call.
    callAway();
    // Finishes the kept body before the outcome is judged, since the checks below ask whether the
    // keeping failed.
    if (keep) NetGuard::finishKeeping(reply, keep);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 100 are the transport's (refused, cut, timed out, aborted): whatever status line came
    // first, the body is not whole then. An error under a 2xx status means the body could not be read
    // (it does not decompress, for one); under any other status it is that status's own.
    const auto error = reply->error();
    // A 404 arrives as ContentNotFoundError (203), which is not below 100, so it counts as an
    // answer with status 404. A refused connection is error 1 and counts as a transport failure.
    const bool transportFailed = error != QNetworkReply::NoError && error < 100;
    const int code = status.isValid() ? status.toInt() : 0;
    const bool unreadable = error != QNetworkReply::NoError && !transportFailed && code >= 200 && code < 300;
    // The order of these branches matters. Size and keeping failures are settled first, because
    // the last branch reads a cancelled reply as a time-out and would give the wrong reason.
    if (NetGuard::tooLarge(reply)) {
        out.broken = true;
        out.error = QStringLiteral("reply too large (over %1 bytes)").arg(maxBytes);
    } else if (NetGuard::keepFailed(reply)) {
        out.broken = true;
        out.error = QStringLiteral("the reply could not be kept: ") + keep->errorString();
    } else if (unreadable) {
        // `answered` stays false although a status came, so ok2xx() is false and no caller takes
        // the damaged body for a good one.
        out.broken = true;
        out.status = status.toInt();
        out.error = QStringLiteral("broken reply: ") + reply->errorString();
    } else if (status.isValid() && !transportFailed) {
        // The one branch that marks the request as answered, for error statuses too. With `keep`
        // the body is already in the device, and out.body stays empty.
        out.answered = true;
        out.status = status.toInt();
        if (!keep) out.body = NetGuard::body(reply);
    } else {
        // Asked before the time-out tests so that a refused redirect is named as such.
        if (NetGuard::redirectRefused(reply)) out.error = QStringLiteral("redirect refused");
        else if (NetGuard::deadlineHit(reply) || reply->error() == QNetworkReply::OperationCanceledError ||
                 reply->error() == QNetworkReply::TimeoutError) {
            out.error = QStringLiteral("timed out after %1 ms").arg(limitMs);
            out.timedOut = true;
        } else out.error = reply->errorString();
    }
    // Deletion is put off to the event loop because this code may be running inside the reply's
    // own finished signal.
    reply->deleteLater();
    co_return out;
}

QCoro::Task<std::optional<Json>> NetworkUtil::get(QString url, CancelToken, std::optional<int>) {
    Headers h = getHeader(pref_);
    const qint64 cap = downloads_ ? capsSlot().download : capsSlot().other;
    Outcome o = co_await send(getClient_, "GET", url, std::move(h), std::nullopt, cap);
    // The body of an error status is not decoded, even when it is JSON; the caller gets nothing
    // and the status goes into the report.
    std::optional<Json> j = o.ok2xx() ? decode(o.body) : std::nullopt;
    if (!j) reportGetFailure(url, o);
    co_return j;
}

QCoro::Task<bool> NetworkUtil::getRead(QString url, std::function<bool(std::string_view)> read) {
    Headers h = getHeader(pref_);
    const qint64 cap = downloads_ ? capsSlot().download : capsSlot().other;
    Outcome o = co_await send(getClient_, "GET", url, std::move(h), std::nullopt, cap);
    // `read` is not called unless the status is 2xx. The view points into `o.body`, which this
    // coroutine keeps until it returns.
    const bool ok = o.ok2xx() && read(std::string_view(o.body.constData(), static_cast<size_t>(o.body.size())));
    if (!ok) reportGetFailure(url, o);
    co_return ok;
}

QCoro::Task<Result<std::string>> NetworkUtil::getString(QString url) {
    Headers h = getHeader(pref_);
    const qint64 cap = downloads_ ? capsSlot().download : capsSlot().other;
    Outcome o = co_await send(getClient_, "GET", url, std::move(h), std::nullopt, cap);
    if (!o.ok2xx()) {
        Log::error(kArea, QStringLiteral("GET %1 failed").arg(url));
        Log::error(kArea, describe(o.status, o.answered, o.error));
        // This counts as a success holding empty text, so callers must test for "" as well as for
        // an error.
        co_return std::string();
    }
    // Written again without a document made of it: a download's reader streams the text into the
    // records, and a catalogue's document is ten times its text.
    std::optional<std::string> text = rec::compactJsonText(std::string_view(o.body.constData(), static_cast<size_t>(o.body.size())));
    // Frees the raw reply as soon as the compact copy exists, so that the two are not both held
    // any longer than needed.
    o.body = QByteArray();
    if (!text) co_return fail("reply of " + url.toStdString() + " is not JSON", Error::Code::Decode);
    co_return std::move(*text);
}

QCoro::Task<Result<qint64>> NetworkUtil::getInto(QString url, QIODevice* keep) {
    Headers h = getHeader(pref_);
    // The cap for kept bodies applies whether or not forDownloads() was called, since nothing here
    // is gathered in memory.
    const qint64 cap = capsSlot().kept;
    Outcome o = co_await send(getClient_, "GET", url, std::move(h), std::nullopt, cap, {}, {}, keep);
    // A body cut off, too large or not kept is told as such (the address's query may name the terminal).
    if (o.broken) co_return fail("reply of " + QUrl(url).path().toStdString() + ": " + o.error.toStdString(), Error::Code::Decode);
    if (!o.ok2xx()) {
        Log::error(kArea, QStringLiteral("GET %1 failed").arg(url));
        Log::error(kArea, describe(o.status, o.answered, o.error));
        co_return qint64{0};
    }
    // This is the device's position, not a separate count, so it equals the bytes kept when `keep`
    // was written from position 0.
    co_return keep->pos();
}

QCoro::Task<std::optional<Json>> NetworkUtil::post(QString url, std::optional<Json> body) {
    // Built before the await: temporaries inside a co_await expression are fragile with some compilers.
    Headers h = getHeader(pref_);
    // A call without a body sends the four characters null, which is valid JSON, rather than an
    // empty request.
    QByteArray payload = body ? encode(*body) : QByteArray("null");
    const qint64 cap = capsSlot().other;
    Outcome o = co_await send(postClient_, "POST", url, std::move(h), std::move(payload), cap);
    if (!o.answered) {
        Log::error(kArea, QStringLiteral("POST %1 failed: %2").arg(url, o.error));
        co_return std::nullopt;
    }
    // An error status is logged but does not end the call: a JSON body sent with a 400, say, is
    // still decoded and returned, and the caller cannot see the status.
    if (!o.ok2xx()) Log::error(kArea, QStringLiteral("Error %1 %2").arg(url, describe(o.status, true, {})));
    std::optional<Json> j = decode(o.body);
    if (!j) Log::error(kArea, QStringLiteral("POST %1: reply is not JSON (status %2)").arg(url).arg(o.status));
    co_return j;
}

QCoro::Task<Result<Json>> NetworkUtil::postWithReason(QString url, std::optional<Json> body) {
    Headers h = getHeader(pref_);
    QByteArray payload = body ? encode(*body) : QByteArray("null");
    const qint64 cap = capsSlot().other;
    Outcome o = co_await send(postClient_, "POST", url, std::move(h), std::move(payload), cap);
    const QUrl target(url);
    const QString where = target.port() > 0 ? QStringLiteral("%1:%2").arg(target.host()).arg(target.port()) : target.host();
    if (!o.answered) {
        Log::error(kArea, QStringLiteral("POST %1 failed: %2").arg(url, o.error));
        if (o.timedOut) {
            // send() was given no limit of its own here, so the program-wide time-out is the one
            // that ran out. 30000 ms reads as 30 s; 500 ms would divide to 0 and is shown as 1 s.
            const auto secs = std::max<long long>(1, static_cast<long long>(timeoutSlot().count() / 1000));
            co_return fail(QStringLiteral("no answer from %1 within %2 s").arg(where).arg(secs).toStdString(), Error::Code::Timeout);
        }
        // Broken outcomes also have `answered` false, so they must be sorted out before the
        // could-not-connect message, which would be untrue of a server that replied.
        if (o.broken)
            co_return fail(QStringLiteral("the reply from %1 cannot be read (%2)").arg(where, o.error).toStdString(), Error::Code::Decode);
        co_return fail(QStringLiteral("could not connect to %1 (%2)").arg(where.isEmpty() ? url : where, o.error).toStdString(),
                       Error::Code::Network);
    }
    if (!o.ok2xx()) Log::error(kArea, QStringLiteral("Error %1 %2").arg(url, describe(o.status, true, {})));
    std::optional<Json> j = decode(o.body);
    if (!j) {
        Log::error(kArea, QStringLiteral("POST %1: reply is not JSON (status %2)").arg(url).arg(o.status));
        co_return fail(QStringLiteral("the reply from %1 is not JSON (HTTP status %2)").arg(where).arg(o.status).toStdString(),
                       Error::Code::Decode);
    }
    co_return std::move(*j);
}

QCoro::Task<std::optional<Json>> NetworkUtil::postFormData(std::vector<std::pair<QString, QString>> fields) {
    QUrlQuery form;
    // Fields keep the order given, and a repeated name is added again instead of replacing the
    // earlier one.
    for (const auto& [k, v] : fields) form.addQueryItem(k, v);
    Headers h{{"content-type", "application/x-www-form-urlencoded"}};
    const QString target = Config::payItNowCheckUrl();
    QByteArray payload = form.toString(QUrl::FullyEncoded).toUtf8();
    const qint64 cap = capsSlot().other;
    Outcome o = co_await send(postClient_, "POST", target, std::move(h), std::move(payload), cap);
    if (!o.answered) co_return std::nullopt;
    co_return decode(o.body);
}

QCoro::Task<Result<std::string>> NetworkUtil::deleteRequest(QString url, Json body) {
    Headers h{{"content-type", "application/json"}, {"Auth", QByteArray::fromStdString(pref_.get(key::NODE_DELETE_AUTH))}};
    // A delete is authorised like every other back-office call, besides the node service's own code.
    const std::string token = pref_.get(key::TOKEN);
    if (!token.empty()) h.emplace_back("Authorization", "Bearer " + QByteArray::fromStdString(token));
    QByteArray payload = encode(body);
    const qint64 cap = capsSlot().other;
    Outcome o = co_await send(postClient_, "DELETE", url, std::move(h), std::move(payload), cap);
    // Only an outcome without an answer is an error. A 404 or 500 comes back as a success with its
    // body, and its status is not passed on.
    if (!o.answered) co_return fail("DELETE " + url.toStdString() + ": " + o.error.toStdString(), Error::Code::Network);
    co_return o.body.toStdString();
}

QCoro::Task<Result<NetworkUtil::RawReply>> NetworkUtil::postRaw(QString url, Json body) {
    // The JSON is written to bytes before the call, so both raw forms share the same headers, cap
    // and error handling.
    co_return co_await postRawText(std::move(url), encode(body));
}

QCoro::Task<Result<NetworkUtil::RawReply>> NetworkUtil::postRawText(QString url, QByteArray payload, std::function<void()> away) {
    Headers h = getHeader(pref_);
    const qint64 cap = capsSlot().other;
    // The empty limit selects the program-wide time-out. `away` is handed on to send(), which also
    // calls it when the address is refused.
    Outcome o = co_await send(postClient_, "POST", url, std::move(h), std::move(payload), cap, {}, std::move(away));
    if (!o.answered) co_return fail("POST " + url.toStdString() + ": " + o.error.toStdString(), Error::Code::Network);
    co_return RawReply{o.status, o.body};
}

QCoro::Task<Result<NetworkUtil::RawReply>> NetworkUtil::sendToDriver(QString url, Json body, std::chrono::milliseconds wait) {
    Headers h{{"content-type", "application/json"}};
    QByteArray payload = encode(body);
    const qint64 cap = capsSlot().other;
    // `wait` becomes the limit of this request alone; other requests keep the program-wide
    // time-out.
    Outcome o = co_await send(postClient_, "POST", url, std::move(h), std::move(payload), cap, wait);
    // A time-out gets its own code so that a caller can tell a driver that did not answer in time
    // from other failures.
    if (!o.answered)
        co_return fail("POST " + url.toStdString() + ": " + o.error.toStdString(),
                       o.timedOut ? Error::Code::Timeout : Error::Code::Network);
    co_return RawReply{o.status, o.body};
}

}  // namespace vorn
