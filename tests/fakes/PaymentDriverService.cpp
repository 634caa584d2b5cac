/*
 * Answers HTTP requests on localhost as a payment driver would. Each request is copied into a
 * record first, then checked for method and path, and a POST to the expected path gets the reply
 * chosen by the answer member. Tests set that member and the message before the request arrives,
 * since both are read at that moment.
 */
#include "fakes/PaymentDriverService.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace vorn::test {

namespace {
QByteArray header(const QHttpServerRequest& req, const QByteArray& name) {
    for (const auto& [k, v] : req.headers())
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}
}  // namespace

PaymentDriverService::PaymentDriverService() {
    // No routes are registered, so each request lands in this handler.
    server_.setMissingHandler([this](const QHttpServerRequest& req, QHttpServerResponder&& responder) {
        Request r;
        r.method = req.method() == QHttpServerRequest::Method::Post ? QStringLiteral("POST") : QStringLiteral("OTHER");
        r.path = req.url().path();
        r.contentType = header(req, "content-type");
        r.authorization = header(req, "authorization");
        const QByteArray body = req.body();
        // Parsing without exceptions gives a discarded value for bad input, which is stored as
        // null.
        Json j = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        r.body = j.is_discarded() ? Json(nullptr) : j;
        // Recorded before the path check, so a request answered with 404 is kept too.
        requests.push_back(r);
        if (r.method != QStringLiteral("POST") || r.path != QStringLiteral("/paycheck")) {
            responder.write(QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        auto json = [&responder](const Json& reply, QHttpServerResponder::StatusCode status) {
            responder.write(QByteArray::fromStdString(reply.dump()), "application/json", status);
        };
        switch (answer) {
            case Answer::Confirmed:
                return json(Json{{"status", true}, {"message", message}}, QHttpServerResponder::StatusCode::Ok);
            case Answer::Refused:
                return json(Json{{"status", false}, {"message", message}}, QHttpServerResponder::StatusCode::Ok);
            case Answer::ErrorStatus:
                // The body still says true, so a client can tell the failure from the HTTP status
                // alone.
                return json(Json{{"status", true}, {"message", message}}, QHttpServerResponder::StatusCode::InternalServerError);
            case Answer::NotJson:
                responder.write(QByteArray("OK"), "text/plain", QHttpServerResponder::StatusCode::Ok);
                return;
            case Answer::Silent:
                return;
        }
    });
}

quint16 PaymentDriverService::listen(quint16 port) {
    port_ = server_.listen(QHostAddress::LocalHost, port);
    return port_;
}

}  // namespace vorn::test
