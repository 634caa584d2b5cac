#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <vector>

namespace vorn::test {

// An HTTP peer that answers with exactly the bytes a test scripts, at the pace it scripts: redirects to
// anywhere, replies that trickle, stall or stop half-way. It records each request's head.
class RawHttpServer : public QObject {
public:
    struct Chunk {
        int delayMs = 0;  // after the previous chunk (or after the request arrived)
        QByteArray bytes;
    };
    // The answer to one request, given its head (request line and headers).
    using Script = std::function<std::vector<Chunk>(const QByteArray& head)>;

    explicit RawHttpServer(Script script, QObject* parent = nullptr);
    // Listens on `address` (a loopback address); 0 picks a free port. Answers the port, 0 on failure.
    quint16 listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path = QStringLiteral("/")) const;

    QList<QByteArray> heads;  // every request head received, in order

    // A complete reply with a status line, headers and body.
    static QByteArray reply(int status, const QByteArray& body, const QList<QByteArray>& headers = {});

private:
    void serve(class QTcpSocket* socket);
    QTcpServer server_;
    Script script_;
};

}  // namespace vorn::test
