#pragma once
#include <QByteArray>
#include <QHttpServer>
#include <QString>
#include <string>
#include <vector>

#include "record/Value.h"

namespace vorn::test {

// The local payment driver on 127.0.0.1 (port 0: a free one): it takes the settlement hand-off at
// "/paycheck" and answers as the test says: a confirmation, a refusal with a message, an error status,
// a body that is no JSON, or nothing at all.
class PaymentDriverService {
public:
    enum class Answer { Confirmed, Refused, ErrorStatus, NotJson, Silent };
    struct Request {
        QString method, path;
        QByteArray contentType, authorization;
        Json body;  // null when the body was no JSON
    };

    quint16 listen(quint16 port = 0);
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/paycheck").arg(port_); }

    Answer answer = Answer::Confirmed;
    std::string message = "Settlement complete";
    std::vector<Request> requests;

    PaymentDriverService();

private:
    QHttpServer server_;
    quint16 port_ = 0;
};

}  // namespace vorn::test
