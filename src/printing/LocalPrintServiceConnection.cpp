/*
 * Hands a print job to a helper service over HTTP: send() wraps the bytes in a JSON body and posts
 * it, and the reply alone decides whether the job failed.
 */
#include "printing/LocalPrintServiceConnection.h"

#include "core/HttpText.h"
#include "record/Value.h"

namespace vorn {

LocalPrintServiceConnection::LocalPrintServiceConnection(QNetworkAccessManager& nam, QUrl service, std::string ip,
                                                         std::optional<std::string> port, int timeoutMs)
    : nam_(nam), service_(std::move(service)), ip_(std::move(ip)), port_(std::move(port)), timeoutMs_(timeoutMs) {}

QString LocalPrintServiceConnection::describe() const {
    return QStringLiteral("WINDOWS_NETWORK %1:%2 via %3")
        .arg(QString::fromStdString(ip_), QString::fromStdString(port_.value_or("")), service_.toString());
}

QCoro::Task<Status> LocalPrintServiceConnection::send(QByteArray bytes) {
    Json raw = Json::array();
    // Through unsigned char first, so that the byte 0x9B goes out as 155 and not as -101 where
    // char is signed.
    for (char c : bytes) raw.push_back(static_cast<int>(static_cast<unsigned char>(c)));
    Json body = Json::object();
    body["raw"] = std::move(raw);
    // No port set goes out as null, not as empty text; describe() shows an empty port.
    body["port"] = port_ ? Json(*port_) : Json(nullptr);
    body["ip"] = ip_;
    HttpTextRequest r;
    r.method = "POST";
    r.url = service_;
    r.body = QByteArray::fromStdString(body.dump());
    r.timeoutMs = timeoutMs_;
    r.logArea = QStringLiteral("print");
    r.logLabel = QStringLiteral("local print service");
    auto reply = co_await httpText(&nam_, std::move(r));
    if (!reply) co_return fail("the local print service did not take the job: " + reply.error().message, reply.error().code);
    co_return Status{};
}

}  // namespace vorn
