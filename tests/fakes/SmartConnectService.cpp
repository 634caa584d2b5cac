/*
 * Plays a card payment web service on localhost. A request is decoded and recorded, then routed by
 * method and path: a purchase stores the start time and hands out a polling address, polls walk
 * through a scripted list, and pairing calls store the key taken from the path. A journal query
 * gets the last-result body instead of starting a purchase. What matches none of these gets a 404.
 * Public members steer the replies and the hooks run before the reply is written.
 */
#include "fakes/SmartConnectService.h"

#include <QDateTime>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimeZone>
#include <QUrlQuery>

namespace vorn::test {

namespace {
QByteArray header(const QHttpServerRequest& req, const QByteArray& name) {
    for (const auto& [k, v] : req.headers())
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}
}  // namespace

// Gives the first field of that name; the marker sets a missing field apart from an empty one.
std::string SmartConnectService::Request::field(const std::string& name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return "<absent>";
}

SmartConnectService::SmartConnectService(const Clock& clock) : clock_(clock) {
    server_.setMissingHandler([this](const QHttpServerRequest& req, QHttpServerResponder&& responder) {
        Request r;
        r.method = req.method() == QHttpServerRequest::Method::Get   ? QStringLiteral("GET")
                   : req.method() == QHttpServerRequest::Method::Put ? QStringLiteral("PUT")
                                                                     : QStringLiteral("POST");
        r.path = req.url().path();
        r.contentType = header(req, "content-type");
        // Form bodies: '+' is a blank and everything else percent-encoded.
        QByteArray body = req.body();
        // Blanks must be restored before percent-decoding, or an encoded plus would be lost:
        // "a%2Bb+c" becomes "a+b c".
        body.replace('+', ' ');
        for (const QByteArray& pair : body.split('&')) {
            if (pair.isEmpty()) continue;
            const qsizetype eq = pair.indexOf('=');
            r.fields.emplace_back(QByteArray::fromPercentEncoding(pair.left(eq)).toStdString(),
                                  QByteArray::fromPercentEncoding(eq < 0 ? QByteArray() : pair.mid(eq + 1)).toStdString());
        }
        requests.push_back(r);

        auto json = [&responder](const Json& j, int status) {
            responder.write(QByteArray::fromStdString(j.dump()), "application/json", static_cast<QHttpServerResponder::StatusCode>(status));
        };
        if (r.method == QStringLiteral("POST") && r.path == QStringLiteral("/POS/Transaction")) {
            if (r.field("TransactionType") == "Journal.GetTransResult") return json(lastBody, lastStatus);
            if (onPurchase) onPurchase();
            // Moves the start into the past: with the clock at 100000 ms and 30 seconds of
            // backdating it is 70000. Polls report this time.
            startedMs_ = clock_.nowMs() - int64_t(backdateSeconds) * 1000;
            Json data = Json::object();
            if (!omitPollingUrl) data["PollingUrl"] = (baseUrl() + QStringLiteral("/poll/1")).toStdString();
            return json(Json{{"data", data}}, purchaseStatus);
        }
        // The encoded path keeps "%2F" apart from a real slash, which the decoded one would not.
        const QString rawPath = req.url().path(QUrl::FullyEncoded);
        if (r.method == QStringLiteral("PUT") && rawPath.startsWith(QStringLiteral("/POS/Pairing/"))) {
            // 13 is the length of "/POS/Pairing/", so "/POS/Pairing/a%2Fb" leaves "a%2Fb", stored
            // as the key "a/b".
            const QString segment = rawPath.mid(13);
            pairingPaths.push_back(rawPath);
            // One segment: an encoded "/" stays inside it.
            if (segment.contains(QLatin1Char('/'))) {
                responder.write(QHttpServerResponder::StatusCode::NotFound);
                return;
            }
            pairedKeys.push_back(QByteArray::fromPercentEncoding(segment.toLatin1()).toStdString());
            responder.write(pairingBody, "application/json", static_cast<QHttpServerResponder::StatusCode>(pairingStatus));
            return;
        }
        if (r.method == QStringLiteral("GET") && r.path.startsWith(QStringLiteral("/poll/"))) {
            // The last entry repeats once the list runs out: with three polls, the fourth request
            // gets index 2 again. The list must hold at least one entry.
            const Poll p = polls[std::min<size_t>(pollsServed, polls.size() - 1)];
            ++pollsServed;
            // A silent poll has used up its entry but runs no hook and writes no reply.
            if (p.silent) return;
            if (onPoll) onPoll(p);
            // A raw body is sent as it stands, in place of the built reply.
            if (!p.rawBody.isEmpty()) {
                responder.write(p.rawBody, "application/json", static_cast<QHttpServerResponder::StatusCode>(p.httpStatus));
                return;
            }
            Json reply = Json::object();
            reply["transactionStatus"] = p.transactionStatus;
            // The stamp is the stored start of the purchase in UTC, not the time of the poll.
            if (!p.noTimeStamp)
                reply["transactionTimeStamp"] =
                    QDateTime::fromMSecsSinceEpoch(startedMs_, QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
            Json data = Json::object();
            if (!p.result.empty()) data["TransactionResult"] = p.result;
            if (!p.receipt.empty()) data["Receipt"] = p.receipt;
            reply["data"] = data;
            return json(reply, p.httpStatus);
        }
        responder.write(QHttpServerResponder::StatusCode::NotFound);
    });
}

quint16 SmartConnectService::listen() {
    port_ = server_.listen(QHostAddress::LocalHost, 0);
    return port_;
}

}  // namespace vorn::test
