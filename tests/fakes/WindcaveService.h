#pragma once
#include <QByteArray>
#include <QHttpServer>
#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

// The Windcave HIT service on 127.0.0.1 over plain HTTP. It checks what every request must carry (the
// three headers, the envelope, the children of Scr in their order) and answers status requests from a
// script of replies; the last one repeats.
class WindcaveService {
public:
    struct Request {
        std::string txnType;
        std::map<std::string, std::string> attributes;  // of Scr
        std::vector<std::string> order;                 // names of Scr's children
        std::map<std::string, std::string> values;
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
    };
    using Fields = std::vector<std::pair<std::string, std::string>>;

    WindcaveService();
    quint16 listen();
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    void setStatusReplies(std::vector<Reply> replies) {
        statusReplies_ = std::move(replies);
        next_ = 0;
    }
    // A status reply: Scr with these children, and a Result element with `result` when it is not empty.
    static Reply scr(const Fields& fields, const Fields& result = {});
    static Reply pending(const std::string& dl1 = "PRESENT CARD", const Fields& extra = {});
    static Reply approved(const Fields& extra = {}, const Fields& resultExtra = {});
    static Reply declined(const Fields& extra = {});

    bool silent = false;  // takes requests and never answers
    QByteArray authorization = "dm9ybjpoaXRwb3Mx";
    QByteArray soapAction = "http://www.tot.example/IwsConsultaSQL/RealizarConsultaSQL";
    std::vector<Request> requests;
    std::vector<std::string> problems;
    std::vector<Request> ofType(const std::string& txnType) const;

private:
    Reply handle(const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers);

    QHttpServer server_;
    quint16 port_ = 0;
    std::vector<Reply> statusReplies_;
    size_t next_ = 0;
};

}  // namespace vorn::test
