#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace vorn {

struct TerminalHttpRequest {
    QByteArray method = "POST";  // GET, POST or PUT
    QUrl url;
    std::vector<std::pair<QByteArray, QByteArray>> headers;  // sent as given
    QByteArray body;
    std::chrono::milliseconds timeout{30000};
    QString what;  // how a failure is logged (never the address or the body)
    // A card service's replies are a few kilobytes (a receipt, two display lines, a status); one larger
    // than this is cut off as it arrives and counts as no answer.
    qint64 maxBytes = 256 * 1024;
};

struct TerminalHttpReply {
    bool answered = false;  // an HTTP reply came, of any status
    int status = 0;
    QByteArray body;
    bool timedOut = false;
    // False only when the request surely never reached the service (refused by the loopback guard,
    // connection refused, no such host), so whatever it asked for did not happen.
    bool mayHaveArrived = true;
    QString error;
};

// One request to a card-payment service. Never fails: the reply says what happened.
QCoro::Task<TerminalHttpReply> terminalHttp(QNetworkAccessManager& nam, TerminalHttpRequest r);

}  // namespace vorn
